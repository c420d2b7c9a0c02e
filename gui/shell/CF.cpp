/*
 * Execute sends this build's four numbers to the service and returns at once; the answer arrives
 * later in CuCRequestCompleted, which hands a complete body to ShowReply. That reads one XML
 * element and opens the notice when its numbers are above this build's, the check was started with
 * notify and AppNewUpdate is still set. m_pending stays set from the request until the notice has
 * closed, so checks cannot overlap.
 */
#include "CF.h"

#include "About.h"
#include "Globals.h"
#include "Guard.h"
#include "HttpClient.h"
#include "Main.h"
#include "Modal.h"
#include "Preferences.h"
#include "QtText.h"
#include "Shell.h"
#include "Version.h"
#include "xml.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <string>
#include <tuple>

TCF* CF = nullptr;

namespace {

constexpr char kReplyElement[] = "ZQ9_update";
// A date is a short text; anything longer is cut, so that a reply cannot
// stretch the notice.
constexpr int kMaxDateLength = 40;

// Cuts first, then turns each control character or Unicode line break into one space, so the
// result is one line of at most limit characters: "May" and "2026" on two lines become "May 2026".
QString PlainLine(const QString& text, int limit)
{
    QString line = text.left(limit);
    for (QChar& c : line)
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = QLatin1Char(' ');
    return line;
}

}  // namespace

bool IsNewerBuild(int version, int revision, int core, int build)
{
    return std::tie(version, revision, core, build) > std::make_tuple(kZq9Version, kZq9Revision, kZq9Core, kZq9Build);
}

TCF::TCF(QWidget* parent)
    : ui::TForm(parent, QStringLiteral("CF"), QStringLiteral("ZQ9 Update"))
{
    // A title but no close box: the notice ends with Close (or Escape).
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    auto text = [this](const char* name, const QString& caption) {
        auto* label = new QLabel(caption, this);
        label->setObjectName(QString::fromLatin1(name));
        // Plain text keeps markup in a reply's date from being interpreted.
        label->setTextFormat(Qt::PlainText);
        return label;
    };
    HeaderLabel = text("HeaderLabel", QStringLiteral("New ZQ9 build available:"));
    QFont bold = HeaderLabel->font();
    bold.setBold(true);
    HeaderLabel->setFont(bold);
    Logo = text("Logo", QString());
    Logo->setPixmap(Zq9Logo(64));
    Logo->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    VerLabel = text("VerLabel", QString());
    BuildLabel = text("BuildLabel", QString());
    DateLabel = text("DateLabel", QString());
    DownloadLabel = new TLinkLabel(QStringLiteral("DownloadLabel"), QStringLiteral("Download at ZQ9 website"), this);
    ui::Connect(DownloadLabel, &TLinkLabel::clicked, this, [this] { DownloadLabelClick(); });
    NotifyCheckBox = new QCheckBox(QStringLiteral("Do not notify about new ZQ9 builds"), this);
    NotifyCheckBox->setObjectName(QStringLiteral("NotifyCheckBox"));
    CloseBtn = NewButton(QStringLiteral("CloseBtn"), QStringLiteral("Close"), ui::mrCancel);
    CloseBtn->setDefault(true);

    auto* facts = new QVBoxLayout;
    facts->setSpacing(4);
    facts->addWidget(HeaderLabel);
    facts->addSpacing(4);
    facts->addWidget(VerLabel);
    facts->addWidget(BuildLabel);
    facts->addWidget(DateLabel);
    facts->addSpacing(8);
    facts->addWidget(DownloadLabel);
    facts->addStretch();
    auto* top = new QHBoxLayout;
    top->setSpacing(14);
    top->addWidget(Logo);
    top->addLayout(facts, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(NotifyCheckBox);
    bottom->addStretch();
    bottom->addWidget(CloseBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addSpacing(10);
    layout->addLayout(bottom);
    resize(400, sizeHint().height());
}

void TCF::Execute(bool notify)
{
    if (m_pending)
        return;
    m_notify = notify;
    // These conditions hold back only the automatic check; with notify false the request goes out
    // whatever they say.
    if (notify) {
        const bool otherFile = MainForm && (MainForm->m_prefLoadFailed || !MainForm->m_prefVersion.IsEmpty());
        if (!L && !otherFile)
            return;
    }
    const std::string request = "/update?build=" + std::to_string(kZq9Version) + "." + std::to_string(kZq9Revision) +
                                "." + std::to_string(kZq9Core) + "." + std::to_string(kZq9Build);
    const AnsiString address = ServicePage(request.c_str());
    if (address.IsEmpty())
        return;
    // The client answers every request, failures included, so the flag
    // always clears again.
    m_pending = true;
    // The form may be deleted before the answer comes. The guarded pointer is then null and the
    // answer is dropped.
    QPointer<TCF> self(this);
    ui::HttpGet(ui::toQ(address), [self](bool ok, const QByteArray& body) {
        if (self)
            self->CuCRequestCompleted(ok, body);
    });
}

void TCF::CuCRequestCompleted(bool ok, const QByteArray& body)
{
    // An exception leaving here would skip the line that clears m_pending, and every later Execute
    // would return at once.
    try {
        // A body at the limit may have been cut: it is not trusted either.
        if (ok && body.size() < ui::kHttpMaxBody)
            ShowReply(body);
    } catch (...) {
        // A reply that cannot be read shows nothing.
    }
    // ShowReply returns only after the notice has closed, so a check asked for while it is open is
    // ignored.
    m_pending = false;
    hide();
}

void TCF::ShowReply(const QByteArray& body)
{
    // Built from pointer and size, so a zero byte in the body does not end the text early.
    const AnsiString text(std::string(body.constData(), static_cast<size_t>(body.size())));
    const int at = CXMLNode::FindNode(text, kReplyElement);
    if (at < 1)
        return;
    CXMLNode node;
    if (node.ExecuteNode(text, at) < 0 || node.m_name != kReplyElement)
        return;
    // A missing number becomes -1 and sorts below a real one: a reply with only ver 3 and rev 0 is
    // read as 3.0.-1.-1, which is not newer than 3.0.1.1.
    const int version = node.GetAttributeInt("ver", -1);
    const int revision = node.GetAttributeInt("rev", -1);
    const int core = node.GetAttributeInt("core", -1);
    const int build = node.GetAttributeInt("build", -1);
    const QString date = PlainLine(ui::toQ(node.GetAttributeSafe("date", AnsiString())), kMaxDateLength);
    if (!m_notify || !AppNewUpdate || !IsNewerBuild(version, revision, core, build))
        return;
    VerLabel->setText(QStringLiteral("Version %1.%2").arg(version).arg(revision));
    BuildLabel->setText(QStringLiteral("Build %1.%2.%3.%4").arg(version).arg(revision).arg(core).arg(build));
    DateLabel->setText(QStringLiteral("Released %1").arg(date));
    DownloadLabel->setEnabled(!ServicePage("/download").IsEmpty());
    // The form is reused, so a tick from an earlier notice must not carry over.
    NotifyCheckBox->setChecked(false);
    adjustSize();
    // Waits until the notice is closed; only then does the check box hold the user's answer.
    ShowModal();
    if (NotifyCheckBox->isChecked())
        AppNewUpdate = false;
}

void TCF::DownloadLabelClick()
{
    ui::ShellOpen(ServicePage("/download"));
    // The same result as the Close button gives, so following the link also ends the notice.
    SetModalResult(ui::mrCancel);
}
