/*
 * Describes lamps and meters to assistive technology. Qt hands the factory a class name and an
 * object, and the factory answers with an adapter that reads the live widget on every query, so no
 * state is copied here. Requests to act on a lamp go back through its Click, the same path as the
 * mouse and the keyboard.
 */
#include "accessibility.h"

#include "vrcheckled.h"
#include "vrmeter.h"

#include <QAccessibleWidget>

namespace {

class CheckLedAccessible : public QAccessibleWidget
{
public:
    explicit CheckLedAccessible(TVrCheckLed *lamp) : QAccessibleWidget(lamp, QAccessible::CheckBox) {}

    TVrCheckLed *Lamp() const { return static_cast<TVrCheckLed *>(object()); }

    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name ? Lamp()->Caption() : QAccessibleWidget::text(t);
    }

    // Starts from the base state, which keeps general flags such as focus and disabled, and adds
    // the check box's own two.
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = true;
        s.checked = Lamp()->Checked();
        return s;
    }

    QStringList actionNames() const override { return {toggleAction()}; }

    // Press is accepted as well as the advertised toggle. Either one raises OnClick rather than
    // setting Checked directly.
    void doAction(const QString &name) override
    {
        if (name == toggleAction() || name == pressAction())
            Lamp()->Click();
    }
};

class MeterAccessible : public QAccessibleWidget, public QAccessibleValueInterface
{
public:
    explicit MeterAccessible(TVrMeter *meter) : QAccessibleWidget(meter, QAccessible::ProgressBar) {}

    TVrMeter *Meter() const { return static_cast<TVrMeter *>(object()); }

    // The explicit cast matters: with two base classes the value interface lies at its own address
    // inside the object, and a plain void pointer to this would be read as the wrong type.
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return Meter()->Caption();
        if (t == QAccessible::Value)
            return QString::number(Meter()->Position());
        return QAccessibleWidget::text(t);
    }

    QVariant currentValue() const override { return Meter()->Position(); }
    void setCurrentValue(const QVariant &) override {} // the meter only shows
    QVariant maximumValue() const override { return Meter()->MaxValue(); }
    QVariant minimumValue() const override { return Meter()->MinValue(); }
    QVariant minimumStepSize() const override { return 1; }
};

// Qt tries the names of an object's class and then of its base classes, so derived lamps and
// meters are found too. Null tells Qt to go on looking.
QAccessibleInterface *IndicatorFactory(const QString &className, QObject *object)
{
    if (className == QLatin1String("TVrCheckLed"))
        return new CheckLedAccessible(static_cast<TVrCheckLed *>(object));
    if (className == QLatin1String("TVrMeter"))
        return new MeterAccessible(static_cast<TVrMeter *>(object));
    return nullptr;
}

} // namespace

void InstallIndicatorAccessibility()
{
    // A static local is initialised once, so the factory is installed a single time however many
    // lamps call this.
    static const bool installed = [] {
        QAccessible::installFactory(IndicatorFactory);
        return true;
    }();
    Q_UNUSED(installed);
}
