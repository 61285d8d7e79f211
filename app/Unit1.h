/*
 * Declares the panel form, whose components and handlers are matched by name at run time. Reading
 * the design fills the pointers through the Q_PROPERTY entries and ties events to the slots, which
 * then work on those pointers. A name therefore has to agree between property and design.
 */
#pragma once

#include "Cport.h"
#include "button.h"
#include "form.h"
#include "vrcheckled.h"
#include "vrmeter.h"

class TForm1 : public TForm
{
    Q_OBJECT
    // Published fields: the design reader fills each with the component of
    // the same name.
    Q_PROPERTY(TButton *Button1 MEMBER Button1)
    Q_PROPERTY(TComPort *ComPort1 MEMBER ComPort1)
    Q_PROPERTY(TVrCheckLed *VrCheckLed1 MEMBER VrCheckLed1)
    Q_PROPERTY(TVrMeter *VrMeter1 MEMBER VrMeter1)
    Q_PROPERTY(TVrCheckLed *VrCheckLed2 MEMBER VrCheckLed2)
    Q_PROPERTY(TVrCheckLed *VrCheckLed3 MEMBER VrCheckLed3)
    Q_PROPERTY(TVrCheckLed *VrCheckLed4 MEMBER VrCheckLed4)
    Q_PROPERTY(TVrCheckLed *VrCheckLed5 MEMBER VrCheckLed5)
    Q_PROPERTY(TVrCheckLed *VrCheckLed6 MEMBER VrCheckLed6)
    Q_PROPERTY(TVrCheckLed *VrCheckLed7 MEMBER VrCheckLed7)
    Q_PROPERTY(TVrCheckLed *VrCheckLed8 MEMBER VrCheckLed8)

public:
    // These pointers are null until the design is read, and the handlers use them without a check,
    // so no handler may run earlier.
    TButton *Button1 = nullptr;
    TComPort *ComPort1 = nullptr;
    TVrCheckLed *VrCheckLed1 = nullptr;
    TVrMeter *VrMeter1 = nullptr;
    TVrCheckLed *VrCheckLed2 = nullptr;
    TVrCheckLed *VrCheckLed3 = nullptr;
    TVrCheckLed *VrCheckLed4 = nullptr;
    TVrCheckLed *VrCheckLed5 = nullptr;
    TVrCheckLed *VrCheckLed6 = nullptr;
    TVrCheckLed *VrCheckLed7 = nullptr;
    TVrCheckLed *VrCheckLed8 = nullptr;

    // Published handlers: the design binds each event to one of these by name.
public slots:
    void Button1Click(TObject *Sender);
    void FormCreate(TObject *Sender);
    // Action is passed by reference, but the handler leaves it as the caller set it.
    void FormClose(TObject *Sender, TCloseAction &Action);
    void ComPort1RxChar(TObject *Sender, int Count);
    void VrCheckLed1Click(TObject *Sender);
    void VrCheckLed2Click(TObject *Sender);
    void VrCheckLed3Click(TObject *Sender);
    void VrCheckLed8Click(TObject *Sender);
    void VrCheckLed4Click(TObject *Sender);
    void VrCheckLed5Click(TObject *Sender);
    void VrCheckLed6Click(TObject *Sender);
    void VrCheckLed7Click(TObject *Sender);

public:
    explicit TForm1(TComponent *Owner) : TForm(Owner) {}
};

// Starts null; CreateForm is given its address. A form made directly with new, as in the drawing
// benchmark, does not set it.
extern TForm1 *Form1;
