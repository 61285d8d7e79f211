// libFuzzer target for the stored design reader: any text either builds the
// window's components or raises Exception; nothing else may happen.
#include "Unit1.h"
#include "application.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    Application->Initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    TForm1 form(Application);
    try {
        form.ReadDesign(text, QStringLiteral("TForm1"));
    } catch (const Exception &) {
    }
    return 0;
}
