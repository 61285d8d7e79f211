#pragma once

#include "component.h"
#include "exception.h"
#include "form.h"

#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QApplication;

// Reports an exception's message to the operator. `fatal` is true for the
// report that ends the program (from the entry point's catch).
using ExceptionReporter = std::function<void(const QString &message, bool fatal)>;

// The application object: creates the windows from their stored designs,
// runs the message loop and reports exceptions.
class TApplication : public TComponent
{
    Q_OBJECT

public:
    TApplication();
    ~TApplication() override;

    void Initialize();

    // Creates a window of class T, built from the design stored for that
    // class, makes the first such window the main window, and raises its
    // OnCreate. `Reference` is filled in before the design is read.
    template <class T> void CreateForm(T **Reference)
    {
        auto *form = new T(this);
        *Reference = form;
        try {
            AdoptForm(form, T::staticMetaObject.className());
        } catch (...) {
            *Reference = nullptr; // AdoptForm destroyed the half-built window
            throw;
        }
    }

    // Shows the main window and runs the message loop until it closes.
    void Run();
    void Terminate();

    void ShowException(Exception *E);
    // The default handling of an exception that a handler let escape.
    void HandleException(const Exception &E);

    TForm *MainForm() const { return m_mainForm; }
    // Replaces the way exceptions reach the operator (a message box by
    // default); an empty reporter restores the default.
    void SetExceptionReporter(ExceptionReporter reporter);
    // Destroys every window and the components it owns.
    void DestroyForms();

    // The program's name, for reports; set by the start-up code.
    QString Title = QStringLiteral("tvk41-panel");

private:
    void AdoptForm(TForm *form, const char *className);
    void Report(const QString &message, bool fatal);

    std::unique_ptr<QApplication> m_qtApplication;
    std::vector<QPointer<TForm>> m_forms;
    QPointer<TForm> m_mainForm;
    ExceptionReporter m_reporter;
};

extern TApplication *Application;

// Runs an event handler under the default reporting: an Exception that it
// lets escape goes to the operator and the program goes on.
template <class Fn> void CallHandler(Fn &&handler)
{
    try {
        handler();
    } catch (const Exception &error) {
        Application->HandleException(error);
    }
}
