/*
 * Builds the modal about box in one of two forms chosen by AboutForm. Both forms show the product,
 * a version taken from kProjectFileVersion, the maker, and a System Summary group filled from a
 * SystemSummary. The technical-support form adds a contacts group above the summary and a button
 * that copies summaryText to the clipboard. The about form instead ends with a support mail link.
 * Every link label sends its clicks through OpenLink, so a missing browser or mail program is
 * reported. The layout fixes the dialog at the size of its contents.
 */
#include "windows/help/frmAbout.h"

#include "project/ProjectFile.h"
#include "windows/common/CoreText.h"
#include "windows/common/MenuHelpKey.h"
#include "windows/help/MakerAddresses.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace brevol {

namespace {

QLabel* MakeLabel(const QString& text, const char* name, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

// A label whose links open in the desktop's browser or mail program.
QLabel* MakeLinkLabel(WorkbenchServices& services, const QString& html, const char* name,
                      QWidget* parent)
{
    QLabel* label = MakeLabel(html, name, parent);
    label->setTextFormat(Qt::RichText);
    label->setTextInteractionFlags(Qt::TextBrowserInteraction);
    // Qt's own link opening is off; linkActivated hands each link to OpenLink, which reports a
    // missing browser or mail program.
    label->setOpenExternalLinks(false);
    // The lambda keeps a reference to services, so the services object has to outlive every label
    // made here.
    QObject::connect(label, &QLabel::linkActivated,
                     [&services](const QString& link) { OpenLink(services, QUrl(link)); });
    return label;
}

QString Link(const QString& target, const QString& text)
{
    // Both target and text are HTML-escaped, so an ampersand or quote in an address cannot break
    // the anchor.
    return QStringLiteral("<a href=\"%1\">%2</a>")
        .arg(target.toHtmlEscaped(), text.toHtmlEscaped());
}

QString MailLink()
{
    const QString address = QString::fromLatin1(kSupportEmail);
    // The visible text is the bare address; only the target carries the mailto: scheme that
    // OpenLink checks for.
    return Link(QStringLiteral("mailto:") + address, address);
}

QString WebLink()
{
    const QString address = QString::fromLatin1(kSupportWebPage);
    return Link(address, address);
}

} // namespace

// F1 in the box.
constexpr int kAboutHelpTopic = 4700;

frmAbout::frmAbout(AboutForm form, const SystemSummary& summary, WorkbenchServices& services,
                   QWidget* parent)
    : QDialog(parent), m_summary(summary), m_services(services)
{
    SetHelpTopic(this, kAboutHelpTopic);
    // The support form adds the contacts group and the copy button and drops the support line at
    // the bottom; otherwise the two forms match.
    const bool support = form == AboutForm::Support;
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(support ? tr("Brevol Technical Support") : tr("About Brevol"));

    QLabel* product = MakeLabel(QStringLiteral("Brevol"), "lblProduct", this);
    QFont productFont = product->font();
    productFont.setPointSizeF(productFont.pointSizeF() * 1.8);
    productFont.setBold(true);
    product->setFont(productFont);

    auto* identity = new QVBoxLayout;
    identity->setSpacing(2);
    identity->addWidget(product);
    identity->addWidget(
        MakeLabel(tr("A program for Multivariate Probit Regression"), "lblDescription", this));
    identity->addWidget(MakeLabel(
        tr("Version %1").arg(ToQString(DottedVersion(kProjectFileVersion))), "lblVersion", this));
    identity->addWidget(MakeLabel(QString::fromLatin1(kMakerName), "lblMaker", this));

    auto* heading = new QHBoxLayout;
    heading->setSpacing(16);
    const QIcon icon = QApplication::windowIcon();
    // Without an application icon, the heading is text only rather than holding an empty picture.
    if (!icon.isNull()) {
        QLabel* picture = MakeLabel(QString(), "imgIcon", this);
        picture->setPixmap(icon.pixmap(64, 64));
        picture->setAlignment(Qt::AlignTop);
        heading->addWidget(picture);
    }
    heading->addLayout(identity, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    // SetFixedSize makes the dialog exactly as big as its contents and not resizable, so it grows
    // with long summary values instead of clipping them.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->setSpacing(12);
    layout->addLayout(heading);
    if (support) {
        layout->addWidget(makeSupportContacts());
    }
    // The summary follows the contacts in the support form and comes before the support line in
    // the about form.
    layout->addWidget(makeSummary(support));
    if (!support) {
        layout->addWidget(MakeLinkLabel(m_services, tr("Technical support: %1").arg(MailLink()),
                                        "lblSupport", this));
    }
    layout->addWidget(buttons);
    // OK is the default button, so Enter closes the box.
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
}

QString frmAbout::summaryText() const
{
    // Plain text for pasting into a message. The first line holds the product and version; each
    // summary value follows on its own line after its caption, for example "Kernel: " and the
    // kernel string, and every line ends in a newline.
    return QStringLiteral("Brevol %1\n%2 %3\n%4 %5\n%6 %7\n%8 %9\n")
        .arg(ToQString(DottedVersion(kProjectFileVersion)), tr("Processor:"),
             ToQString(m_summary.processor), tr("Operating system:"),
             ToQString(m_summary.operatingSystem), tr("Kernel:"), ToQString(m_summary.kernel),
             tr("Free memory:"), ToQString(m_summary.freeMemory));
}

QWidget* frmAbout::makeSupportContacts()
{
    auto* box = new QGroupBox(tr("Technical Support"), this);
    box->setObjectName(QStringLiteral("fraSupport"));
    QLabel* invitation = MakeLabel(
        tr("For help with Brevol, contact %1 technical support. Please include the system "
           "summary below in your message.")
            .arg(QString::fromLatin1(kMakerName)),
        "lblInvitation", box);
    invitation->setWordWrap(true);

    QLabel* mail = MakeLinkLabel(m_services, MailLink(), "lblEmail", box);
    QLabel* web = MakeLinkLabel(m_services, WebLink(), "lblWeb", box);
    QFont contactFont = mail->font();
    contactFont.setPointSizeF(contactFont.pointSizeF() * 1.2);
    contactFont.setBold(true);
    mail->setFont(contactFont);
    web->setFont(contactFont);

    auto* contacts = new QFormLayout;
    contacts->addRow(tr("E-mail:"), mail);
    contacts->addRow(tr("Web:"), web);

    auto* layout = new QVBoxLayout(box);
    layout->addWidget(invitation);
    layout->addLayout(contacts);
    return box;
}

QWidget* frmAbout::makeSummary(bool withCopy)
{
    auto* box = new QGroupBox(tr("System Summary"), this);
    box->setObjectName(QStringLiteral("fraSystem"));
    auto* form = new QFormLayout;
    const auto addRow = [&](const QString& caption, const std::string& value, const char* name) {
        QLabel* label = MakeLabel(ToQString(value), name, box);
        // Values can be selected with the mouse, so a single item can be copied without the
        // button.
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        form->addRow(caption, label);
    };
    addRow(tr("Processor:"), m_summary.processor, "lblProcessor");
    addRow(tr("Operating system:"), m_summary.operatingSystem, "lblOperatingSystem");
    addRow(tr("Kernel:"), m_summary.kernel, "lblKernel");
    addRow(tr("Free memory:"), m_summary.freeMemory, "lblMemory");

    auto* layout = new QVBoxLayout(box);
    layout->addLayout(form);
    if (withCopy) {
        // There is no system-information tool to start from here on Linux;
        // support gets the summary pasted into the user's message instead.
        auto* copy = new QPushButton(tr("Copy to C&lipboard"), box);
        copy->setObjectName(QStringLiteral("cmdCopy"));
        // The button is not an auto-default, so Enter still goes to OK rather than copying.
        copy->setAutoDefault(false);
        connect(copy, &QPushButton::clicked, this, &frmAbout::copySummary);
        layout->addWidget(copy, 0, Qt::AlignRight);
    }
    return box;
}

void frmAbout::copySummary()
{
    // The text comes from the summary the box was given at construction; nothing is gathered again
    // at copy time.
    QApplication::clipboard()->setText(summaryText());
}

} // namespace brevol
