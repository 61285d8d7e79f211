#pragma once

#include <QString>

class TForm;

// Builds a form from its stored design through the meta-object system: each
// component by its registered class name, each property by name (dotted names
// reach sub-objects), each published field of the form by component name, and
// each event (a signal named On...) bound to the form's handler of that name.
namespace DesignReader {
void Read(const QString &designText, const QString &source, TForm *form);
}
