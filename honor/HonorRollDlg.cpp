#include "HonorRollDlg.h"

#include "ui_honorroll.h"

#include <QLabel>
#include <QToolButton>

#include <algorithm>
#include <QStyle>
#include <QStyleOptionFrame>

namespace {

// Where a top-aligned line edit puts the top of its text, in its parent's coordinates: the
// style's contents rectangle, the text margins and the one pixel the edit keeps above the text.
int TextTop(const QLineEdit* edit)
{
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.rect = edit->rect();
    option.lineWidth =
        edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
    const QRect contents = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
    return edit->y() + contents.top() + edit->textMargins().top() + 1;
}

}  // namespace

CHonorRollDlg::CHonorRollDlg(QWidget* parent) : CDialog(parent)
{
    Ui::CHonorRollDlg form;
    form.setupUi(this);
    InitTemplate(true);
    // A label and an edit field place their text differently inside their rectangles, so the
    // template's positions do not line them up: each place number takes its row's baseline.
    for (int i = 0; i < kHonorRows; ++i) {
        auto* place = findChild<QLabel*>(QStringLiteral("place%1").arg(i + 1));
        auto* value = qobject_cast<QLineEdit*>(Control(IDC_STAGE0 + i));
        if (place && value) {
            place->move(place->x(), TextTop(value) - place->contentsRect().top());
        }
    }
}

// Beside each row's date, past the template's right edge, which grows to hold them: the table
// without replays keeps its template's size.
void CHonorRollDlg::AddWatchButtons()
{
    int right = 0;
    for (int i = 0; i < kHonorRows; ++i) {
        QWidget* date = Control(IDC_DATE0 + i);
        if (m_strReplay[i].isEmpty() || !date) {
            continue;
        }
        auto* watch = new QToolButton(this);
        watch->setObjectName(QStringLiteral("watch%1").arg(i + 1));
        watch->setText(QStringLiteral("▶"));
        watch->setToolTip(tr("观看这一局的回放"));
        watch->setGeometry(date->geometry().right() + 4, date->y(), date->height(), date->height());
        connect(watch, &QToolButton::clicked, this, [this, i] {
            m_nWatchRow = i;
            done(IDOK);
        });
        right = std::max(right, watch->geometry().right());
    }
    if (right > 0 && right + 6 > width()) {
        setFixedWidth(right + 6);
    }
}

void CHonorRollDlg::DoDataExchange(CDataExchange& dx)
{
    if (!m_bWatchButtons) {
        m_bWatchButtons = true;
        AddWatchButtons();
    }
    for (int i = 0; i < kHonorRows; ++i) {
        DDX_Text(dx, IDC_NAME0 + i, m_strName[i]);
    }
    for (int i = 0; i < kHonorRows; ++i) {
        DDX_Text(dx, IDC_STAGE0 + i, m_nStageNo[i]);
    }
    for (int i = 0; i < kHonorRows; ++i) {
        DDX_Text(dx, IDC_POINTS0 + i, m_nPoints[i]);
    }
    for (int i = 0; i < kHonorRows; ++i) {
        DDX_Text(dx, IDC_DATE0 + i, m_strDate[i]);
    }
}
