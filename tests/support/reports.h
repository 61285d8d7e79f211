#pragma once

#include "application.h"

#include <QStringList>

// Collects the operator reports for the life of a test instead of showing
// message boxes.
struct ReportRecorder
{
    QStringList messages;
    ReportRecorder()
    {
        Application->SetExceptionReporter([this](const QString &message, bool) { messages << message; });
    }
    ~ReportRecorder() { Application->SetExceptionReporter({}); }
};
