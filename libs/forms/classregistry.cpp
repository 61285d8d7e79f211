#include "classregistry.h"

#include <QHash>
#include <QMetaObject>

namespace {
// A function-local static, so that registrations from other files' static
// initialisers never see it unconstructed.
QHash<QString, const QMetaObject *> &classes()
{
    static QHash<QString, const QMetaObject *> table;
    return table;
}
}

namespace ClassRegistry {

bool Add(const QMetaObject *metaObject)
{
    classes().insert(QString::fromLatin1(metaObject->className()), metaObject);
    return true;
}

const QMetaObject *Find(const QString &className) { return classes().value(className, nullptr); }

}
