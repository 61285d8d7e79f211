#pragma once

#include <QString>

struct QMetaObject;

// The classes a stored design may name, by class name. Each component class
// registers itself once, as the program starts, with RegisterClass(T).
namespace ClassRegistry {
bool Add(const QMetaObject *metaObject);
const QMetaObject *Find(const QString &className);
}

#define TVK41_CONCAT2(a, b) a##b
#define TVK41_CONCAT(a, b) TVK41_CONCAT2(a, b)
#define RegisterClass(T)                                                                            \
    static const bool TVK41_CONCAT(registered_, T) = ClassRegistry::Add(&T::staticMetaObject)
