#include "HonorRollDlg.h"

#include "ui_honorroll.h"

#include <QLabel>
#include <QEvent>
#include <QVariant>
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

// A row with a replay is watched by a double click on any of its fields. The table looks as it
// does without replays: the one shown right after a name entry, before its game's replay is
// written, is the same as the one shown later.
void CHonorRollDlg::AddWatchButtons()
{
    for (int i = 0; i < kHonorRows; ++i) {
        if (m_strReplay[i].isEmpty()) {
            continue;
        }
        for (int id : {IDC_NAME0 + i, IDC_STAGE0 + i, IDC_POINTS0 + i, IDC_DATE0 + i}) {
            if (QWidget* field = Control(id)) {
                field->setToolTip(tr("双击观看这一局的回放"));
                field->setProperty("honorRow", i);
                field->installEventFilter(this);
            }
        }
    }
}

bool CHonorRollDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        const QVariant row = watched->property("honorRow");
        if (row.isValid()) {
            m_nWatchRow = row.toInt();
            done(IDOK);
            return true;
        }
    }
    return CDialog::eventFilter(watched, event);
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
