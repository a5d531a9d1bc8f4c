#include "HonorRollDlg.h"

#include "ui_honorroll.h"

#include <QLabel>
#include <QEvent>
#include <QFontMetrics>
#include <QVariant>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>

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

// The width of text a line edit shows without scrolling: its contents less its margins and the
// two pixels it keeps on each side of the text.
int TextRoom(const QLineEdit* edit)
{
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.rect = edit->rect();
    option.lineWidth =
        edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
    const QRect contents = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
    const QMargins margins = edit->textMargins();
    return contents.width() - margins.left() - margins.right() - 2 * 2;
}

// The widest name the entry takes: twelve bytes of the narrow encoding, so twelve of the widest
// Latin character or six of the widest Chinese one, or a mix, never wider than either bound.
int WidestName(const QFontMetrics& metrics)
{
    int latin = 0;
    for (char16_t c = 0x21; c < 0x7F; ++c) {
        latin = std::max(latin, metrics.horizontalAdvance(QChar(c)));
    }
    int wide = 0;
    for (const char16_t c : {u'\u4E2D', u'\u9F98', u'\u5B57', u'\uFF37', u'\u3000'}) {
        wide = std::max(wide, metrics.horizontalAdvance(QChar(c)));
    }
    // Twelve advances measured one by one may round short of the string's own width.
    return std::max(12 * latin, 6 * wide) + 1;
}

// The template's name column holds about ten wide letters: where it is too narrow, it grows
// and everything to its right moves over, the lines and the button that cross it grow too.
void WidenNameColumn(QDialog& dialog, QLineEdit* firstName)
{
    const int grow = WidestName(QFontMetrics(firstName->font())) - TextRoom(firstName);
    if (grow <= 0) {
        return;
    }
    const int right = firstName->geometry().right();
    for (QWidget* control : dialog.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        QRect g = control->geometry();
        if (g.left() > right) {
            g.translate(grow, 0);
        } else if (g.right() >= right) {
            g.setWidth(g.width() + grow);
        }
        control->setGeometry(g);
    }
    dialog.setFixedSize(dialog.width() + grow, dialog.height());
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
    if (auto* name = qobject_cast<QLineEdit*>(Control(IDC_NAME0))) {
        WidenNameColumn(*this, name);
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
