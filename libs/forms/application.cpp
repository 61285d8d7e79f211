#include "application.h"

#include "designscale.h"
#include "terminationsignals.h"

#include <QApplication>
#include <QFile>
#include <QFont>
#include <QIcon>
#include <QMessageBox>
#include <cstdio>

TApplication *Application = nullptr;

namespace {

// Runs as the program starts, before any entry point: window-system defaults
// that must be in place before Qt starts. Qt must not apply a density scaling
// of its own on top of the design scaling.
const bool g_windowSystemDefaultsSet = [] {
    if (!qEnvironmentVariableIsSet("QT_ENABLE_HIGHDPI_SCALING"))
        qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    // Controls here repaint small areas often (a needle per received byte).
    // Through shared memory each such flush waits for the X server to finish
    // the last one; a plain image request does not, and costs less here.
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM"))
        qputenv("QT_XCB_NO_MITSHM", "1");
    Application = new TApplication;
    return true;
}();

int g_argc = 1;
char g_programName[] = "tvk41-panel";
char *g_argv[] = {g_programName, nullptr};

void InstallFontSubstitutes()
{
    // The design names the classic desktop faces; on Linux their
    // metric-compatible stand-ins keep every caption at its designed width.
    for (const char *face : {"MS Sans Serif", "Arial", "Microsoft Sans Serif"})
        QFont::insertSubstitutions(QString::fromLatin1(face),
                                   {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                                    QStringLiteral("DejaVu Sans")});
}

} // namespace

TApplication::TApplication() = default;

TApplication::~TApplication()
{
    DestroyForms();
    m_qtApplication.reset();
}

void TApplication::Initialize()
{
    if (!QApplication::instance())
        m_qtApplication = std::make_unique<QApplication>(g_argc, g_argv);
    QApplication::setQuitOnLastWindowClosed(false);
    InstallFontSubstitutes();
    // The program's main icon, when it carries one.
    for (const char *icon : {":/icons/tvk41-panel.ico", ":/icons/tvk41-panel-32.png"}) {
        const QIcon candidate(QString::fromLatin1(icon));
        if (!candidate.availableSizes().isEmpty()) {
            QApplication::setWindowIcon(candidate);
            break;
        }
    }
}

void TApplication::AdoptForm(TForm *form, const char *className)
{
    m_forms.emplace_back(form);
    const QString resource = QStringLiteral(":/designs/%1").arg(QLatin1String(className));
    QFile file(resource);
    try {
        if (!file.open(QIODevice::ReadOnly))
            throw Exception(QStringLiteral("no stored design for the window class %1").arg(QLatin1String(className)));
        form->ReadDesign(QString::fromUtf8(file.readAll()), QLatin1String(className));
    } catch (...) {
        delete form;
        throw;
    }
    if (!m_mainForm)
        m_mainForm = form;
    CallHandler([form] { emit form->OnCreate(form); });
}

void TApplication::Run()
{
    if (!m_mainForm)
        return;
    QPointer<TForm> mainForm = m_mainForm;
    OnTerminationSignal([mainForm] {
        if (mainForm)
            mainForm->Close();
    });
    m_mainForm->Show();
    QApplication::exec();
}

// Ends the message loop; unlike quit(), exit() does not ask the windows to close
// once more (the main window is closing already).
void TApplication::Terminate() { QCoreApplication::exit(0); }

void TApplication::ShowException(Exception *E) { Report(E->Message, true); }

void TApplication::HandleException(const Exception &E) { Report(E.Message, false); }

void TApplication::SetExceptionReporter(ExceptionReporter reporter) { m_reporter = std::move(reporter); }

void TApplication::Report(const QString &message, bool fatal)
{
    if (m_reporter) {
        m_reporter(message, fatal);
        return;
    }
    // Every report also goes to standard error, where a lab log keeps it.
    std::fprintf(stderr, "%s: %s\n", qPrintable(Title), qPrintable(message));
    std::fflush(stderr);
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    if (fatal) {
        QMessageBox::critical(nullptr, Title, message);
        return;
    }
    // Application-modal but not blocking: the message loop, and with it the
    // meter, goes on while the operator reads the report.
    auto *box = new QMessageBox(QMessageBox::Critical, Title, message, QMessageBox::Ok, m_mainForm);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::ApplicationModal);
    box->show();
}

void TApplication::DestroyForms()
{
    for (auto &form : m_forms)
        delete form.data();
    m_forms.clear();
}
