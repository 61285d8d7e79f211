/*
 * Walks the parsed design and builds the live components under an existing form. The form's own
 * properties come first, then its components, depth first in stored order; each is created, named,
 * stored in the form's field, given its properties and only then its children. Fields and event
 * handlers are looked up on the form, however deep the component lies, so one Reader with one set
 * of names serves the whole tree. The first error throws with its design line and nothing is
 * rolled back, which leaves the form partly built.
 */
#include "designreader.h"

#include "classregistry.h"
#include "designparser.h"
#include "form.h"

#include <QMetaMethod>
#include <QMetaProperty>
#include <QSet>
#include <limits>

namespace {

QString ClassOf(const QObject *object) { return QString::fromLatin1(object->metaObject()->className()); }

QString Describe(const QObject *object)
{
    return QStringLiteral("%1 (%2)").arg(object->objectName(), ClassOf(object));
}

// True for pointers to QObject classes, which serve here both as component fields of the form and
// as sub-objects such as Font.
bool IsObjectPointer(const QMetaType &type) { return type.flags().testFlag(QMetaType::PointerToQObject); }

class Reader
{
public:
    Reader(const QString &source, TForm *form) : m_source(source), m_form(form) {}

    void Read(const DesignObject &root)
    {
        // The class name is the run-time one and must match exactly. While a base class
        // constructor runs, metaObject() still answers for that base, so Read has to be called
        // once construction has reached the form's own class.
        const QString formClass = ClassOf(m_form);
        if (root.className != formClass)
            Fail(root.line, QStringLiteral("the design is for class %1, not %2").arg(root.className, formClass));
        m_form->setObjectName(root.name);
        // The form's name goes into the same set, so no component can share it.
        m_names.insert(root.name);
        ApplyProperties(m_form, root);
        for (const DesignObject &child : root.children)
            CreateComponent(child, m_form);
        // Only possible after the whole tree is built, since a field may belong to a component at
        // any depth.
        CheckFieldsFilled(root);
    }

private:
    [[noreturn]] void Fail(int line, const QString &what) const { ThrowDesignError(m_source, line, what); }

    void CreateComponent(const DesignObject &description, QObject *parent)
    {
        const QMetaObject *meta = ClassRegistry::Find(description.className);
        if (!meta)
            Fail(description.line, QStringLiteral("unknown class %1").arg(description.className));
        // Names are unique across the whole form, not just among siblings, because the form's
        // fields are found by name alone. Case counts: Edit1 and edit1 are different names.
        if (m_names.contains(description.name))
            Fail(description.line, QStringLiteral("a component named %1 already exists").arg(description.name));
        // Needs a constructor marked Q_INVOKABLE that takes a QObject *; without a match
        // newInstance returns null. The parent is the enclosing component, or the form at the top
        // level.
        QObject *component = meta->newInstance(Q_ARG(QObject *, parent));
        if (!component)
            Fail(description.line, QStringLiteral("class %1 cannot be created").arg(description.className));
        component->setObjectName(description.name);
        m_names.insert(description.name);
        // Needs the object name set above. It comes before the properties so that a handler
        // triggered while they are applied already finds the field filled.
        FillField(component, description.line);
        ApplyProperties(component, description);
        for (const DesignObject &child : description.children)
            CreateComponent(child, component);
    }

    // The published field named like the component, if the form has one.
    void FillField(QObject *component, int line)
    {
        const QMetaObject *formMeta = m_form->metaObject();
        // The lookup includes inherited properties, so a component named like one of the form's
        // ordinary properties is refused below. A component without a matching property is allowed
        // and simply has no field.
        const int index = formMeta->indexOfProperty(component->objectName().toLatin1().constData());
        if (index < 0)
            return;
        const QMetaProperty field = formMeta->property(index);
        // The component's class must be the field's class or derived from it. The field type's
        // meta-object is null if the class was only forward declared where the property was
        // registered, and then the inheritance cannot be checked.
        if (!IsObjectPointer(field.metaType()) || !field.metaType().metaObject()
            || !component->metaObject()->inherits(field.metaType().metaObject()))
            Fail(line, QStringLiteral("field %1 of %2 is of type %3, not %4")
                           .arg(component->objectName(), ClassOf(m_form),
                                QString::fromLatin1(field.metaType().name()), ClassOf(component)));
        // The variant holds a plain QObject *, which write converts to the field's own pointer
        // type.
        field.write(m_form, QVariant::fromValue(component));
    }

    // Every component field the form declares must have been created, or a
    // handler would find it missing while the program runs.
    void CheckFieldsFilled(const DesignObject &root)
    {
        const QMetaObject *formMeta = m_form->metaObject();
        // Starting at TForm's property count skips what TForm and its bases declare, leaving the
        // properties added by the form's own classes.
        for (int i = TForm::staticMetaObject.propertyCount(); i < formMeta->propertyCount(); ++i) {
            const QMetaProperty field = formMeta->property(i);
            if (IsObjectPointer(field.metaType()) && !field.read(m_form).value<QObject *>())
                Fail(root.endLine, QStringLiteral("no component for field %1 (%2) of %3")
                                       .arg(QLatin1String(field.name()),
                                            QString::fromLatin1(field.metaType().name()).remove(u'*'),
                                            ClassOf(m_form)));
        }
    }

    void ApplyProperties(QObject *object, const DesignObject &description)
    {
        // Compares the full dotted name, so Font.Height and Font.Name may both appear, but
        // Font.Height only once per object. Properties are applied in the order of the text.
        QSet<QString> seen;
        for (const DesignProperty &property : description.properties) {
            if (seen.contains(property.name))
                Fail(property.line, QStringLiteral("%1 is set twice for %2").arg(property.name, object->objectName()));
            seen.insert(property.name);
            ApplyProperty(object, property);
        }
    }

    void ApplyProperty(QObject *object, const DesignProperty &property)
    {
        const QStringList path = property.name.split(u'.');
        QObject *target = object;
        // Follows every part but the last. For Font.Height the loop runs once, reads the Font
        // pointer and makes that object the target, leaving Height to be written; for a plain name
        // it does not run. The steps are only read, so a property without a setter, like Font, can
        // still be passed through.
        for (qsizetype i = 0; i + 1 < path.size(); ++i) {
            const QMetaProperty step = FindProperty(target, path[i], property.line);
            if (!IsObjectPointer(step.metaType()))
                Fail(property.line, QStringLiteral("%1 of %2 has no properties of its own")
                                        .arg(path[i], Describe(object)));
            target = step.read(target).value<QObject *>();
            if (!target)
                Fail(property.line, QStringLiteral("%1 of %2 is not set").arg(path[i], Describe(object)));
        }
        const QString &last = path.last();
        const int index = target->metaObject()->indexOfProperty(last.toLatin1().constData());
        // A property takes precedence over a signal of the same name. An On name that matches
        // neither goes on to FindProperty, which reports it as unknown.
        if (index < 0 && last.startsWith(QLatin1String("On")) && FindSignal(target, last).isValid()) {
            BindEvent(target, FindSignal(target, last), property);
            return;
        }
        WriteValue(target, FindProperty(target, last, property.line), property);
    }

    QMetaProperty FindProperty(QObject *target, const QString &name, int line) const
    {
        const int index = target->metaObject()->indexOfProperty(name.toLatin1().constData());
        const QMetaProperty property = index >= 0 ? target->metaObject()->property(index) : QMetaProperty();
        // Qt's own properties (objectName, geometry, ...) start in lower case: not design properties.
        if (!property.isValid() || QChar::fromLatin1(property.name()[0]).isLower())
            Fail(line, QStringLiteral("unknown property %1 of %2").arg(name, Describe(target)));
        return property;
    }

    // Matches by name only and takes the first hit; inherited methods have the lower indexes, so a
    // base class signal is found first. An invalid method means there is none.
    static QMetaMethod FindSignal(QObject *target, const QString &name)
    {
        const QMetaObject *meta = target->metaObject();
        for (int i = 0; i < meta->methodCount(); ++i) {
            const QMetaMethod method = meta->method(i);
            if (method.methodType() == QMetaMethod::Signal && QLatin1String(method.name()) == name)
                return method;
        }
        return {};
    }

    void BindEvent(QObject *target, const QMetaMethod &event, const DesignProperty &property)
    {
        if (property.value.kind != DesignValue::Kind::Identifier)
            Fail(property.line, QStringLiteral("%1 needs the name of a handler").arg(property.name));
        const QString &handlerName = property.value.text;
        const QMetaObject *formMeta = m_form->metaObject();
        QMetaMethod handler;
        // Separates two errors: no method of that name, and a method whose parameters differ.
        bool nameFound = false;
        // Handlers are the methods that the form class itself declares.
        for (int i = TForm::staticMetaObject.methodOffset(); i < formMeta->methodCount(); ++i) {
            const QMetaMethod method = formMeta->method(i);
            if (QLatin1String(method.name()) != handlerName || method.methodType() == QMetaMethod::Signal)
                continue;
            nameFound = true;
            // The parameter lists must be identical. Qt itself would let a handler take fewer
            // arguments than the signal passes, but that is refused here. On a mismatch the search
            // goes on, so an overload can still fit.
            if (method.parameterTypes() == event.parameterTypes()) {
                handler = method;
                break;
            }
        }
        if (!nameFound)
            Fail(property.line, QStringLiteral("unknown handler %1: %2 has no such method")
                                    .arg(handlerName, ClassOf(m_form)));
        if (!handler.isValid())
            Fail(property.line, QStringLiteral("handler %1 does not fit %2, which passes (%3)")
                                    .arg(handlerName, property.name,
                                         QString::fromLatin1(event.parameterTypes().join(", "))));
        // A direct connection runs the handler inside the emit, so it has finished before the
        // emitting component continues.
        if (!QObject::connect(target, event, m_form, handler, Qt::DirectConnection))
            Fail(property.line, QStringLiteral("cannot bind %1 to %2").arg(property.name, handlerName));
    }

    void WriteValue(QObject *target, const QMetaProperty &property, const DesignProperty &stored)
    {
        // Stops a line such as "Font = x" on a control, whose Font has no setter; its parts are
        // reached with dotted names.
        if (!property.isWritable())
            Fail(stored.line, QStringLiteral("%1 of %2 cannot be set").arg(stored.name, Describe(target)));
        const DesignValue &value = stored.value;
        QVariant variant;
        const auto expect = [&](DesignValue::Kind kind, const char *what) {
            if (value.kind != kind)
                Fail(stored.line, QStringLiteral("%1 needs %2").arg(stored.name, QLatin1String(what)));
        };
        // Tested before isEnumType, which is true for flag types as well and would demand a single
        // name instead of a set.
        if (property.isFlagType()) {
            expect(DesignValue::Kind::Set, "a set in brackets, such as []");
            const QMetaEnum flags = property.enumerator();
            // The members are combined with OR, so their order and repeats do not matter, and []
            // writes 0, which clears all flags.
            int bits = 0;
            for (const QString &item : value.items) {
                bool ok = false;
                const int bit = flags.keyToValue(item.toLatin1().constData(), &ok);
                if (!ok)
                    Fail(stored.line, UnknownValue(item, stored.name, flags));
                bits |= bit;
            }
            // Building the variant from the address copies as many bytes as the type has, so it is
            // done only if that equals the size of an int. Otherwise a plain int is passed and
            // write has to convert it.
            variant = property.metaType().sizeOf() == sizeof(int) ? QVariant(property.metaType(), &bits)
                                                                  : QVariant(bits);
        } else if (property.isEnumType()) {
            expect(DesignValue::Kind::Identifier, "one of its named values");
            const QMetaEnum enumeration = property.enumerator();
            bool ok = false;
            const int number = enumeration.keyToValue(value.text.toLatin1().constData(), &ok);
            if (!ok)
                Fail(stored.line, UnknownValue(value.text, stored.name, enumeration));
            variant = property.metaType().sizeOf() == sizeof(int) ? QVariant(property.metaType(), &number)
                                                                  : QVariant(number);
        } else if (property.metaType().id() == QMetaType::Bool) {
            expect(DesignValue::Kind::Identifier, "True or False");
            if (value.text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
                variant = true;
            else if (value.text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
                variant = false;
            else
                Fail(stored.line, QStringLiteral("%1 needs True or False, not %2").arg(stored.name, value.text));
        } else if (property.metaType().id() == QMetaType::Int) {
            expect(DesignValue::Kind::Integer, "a whole number");
            // The parser lets 2147483648 through, and the cast below would change its value
            // without notice.
            if (value.integer < std::numeric_limits<int>::min() || value.integer > std::numeric_limits<int>::max())
                Fail(stored.line, QStringLiteral("%1: %2 is out of range").arg(stored.name).arg(value.integer));
            variant = static_cast<int>(value.integer);
        } else if (property.metaType().id() == QMetaType::QString) {
            expect(DesignValue::Kind::String, "a string in single quotes");
            variant = value.text;
        } else {
            // Any other type ends here, so a new kind of property needs its own branch before
            // designs can store it.
            Fail(stored.line, QStringLiteral("%1 of type %2 cannot be stored in a design")
                                  .arg(stored.name, QLatin1String(property.typeName())));
        }
        if (!property.write(target, variant))
            Fail(stored.line, QStringLiteral("%1 of %2 did not take the value").arg(stored.name, Describe(target)));
    }

    static QString UnknownValue(const QString &item, const QString &propertyName, const QMetaEnum &enumeration)
    {
        return QStringLiteral("unknown value %1 for %2 (%3)")
            .arg(item, propertyName, QLatin1String(enumeration.enumName()));
    }

    QString m_source;
    TForm *m_form;
    // Names used so far, the form's included; filled as components are created.
    QSet<QString> m_names;
};

} // namespace

namespace DesignReader {

void Read(const QString &designText, const QString &source, TForm *form)
{
    Reader(source, form).Read(ParseDesign(designText, source));
}

}
