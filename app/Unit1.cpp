/*
 * Connects eight lamps and a meter to a serial port. Clicking a lamp only flips its state;
 * Button1Click packs the eight states into one byte and writes it, while ComPort1RxChar moves the
 * meter to a received byte. The port is opened in FormCreate and closed in FormClose.
 */
#include "Unit1.h"

TForm1 *Form1 = nullptr;

void TForm1::Button1Click(TObject *Sender)
{
    Q_UNUSED(Sender);
    unsigned char OutputByte = 0;
    // Lamp 1 is the lowest bit and lamp 8 the highest: lamps 1, 3 and 8 lit give 1 + 4 + 128 =
    // 133. Each weight is added at most once, so the sum cannot pass 255 and fits the byte.
    if (VrCheckLed1->Checked()) OutputByte += 1;
    if (VrCheckLed2->Checked()) OutputByte += 2;
    if (VrCheckLed3->Checked()) OutputByte += 4;
    if (VrCheckLed4->Checked()) OutputByte += 8;
    if (VrCheckLed5->Checked()) OutputByte += 16;
    if (VrCheckLed6->Checked()) OutputByte += 32;
    if (VrCheckLed7->Checked()) OutputByte += 64;
    if (VrCheckLed8->Checked()) OutputByte += 128;
    ComPort1->Write(&OutputByte, 1);
}

void TForm1::FormCreate(TObject *Sender)
{
    Q_UNUSED(Sender);
    ComPort1->Open();
}

void TForm1::FormClose(TObject *Sender, TCloseAction &Action)
{
    Q_UNUSED(Sender);
    Q_UNUSED(Action);
    ComPort1->Close();
}

void TForm1::ComPort1RxChar(TObject *Sender, int Count)
{
    Q_UNUSED(Sender);
    Q_UNUSED(Count);
    // Starts as the shown value, so a read that stores nothing moves nothing.
    unsigned char Sample = static_cast<unsigned char>(VrMeter1->Position());
    ComPort1->Read(&Sample, 1);
    // Being unsigned, Sample gives a position from 0 to 255; as a signed char, byte 200 would
    // become -56.
    VrMeter1->SetPosition(static_cast<int>(Sample));
}

void TForm1::VrCheckLed1Click(TObject *Sender) { Q_UNUSED(Sender); VrCheckLed1->SetChecked(!VrCheckLed1->Checked()); }
void TForm1::VrCheckLed2Click(TObject *Sender) { Q_UNUSED(Sender); VrCheckLed2->SetChecked(!VrCheckLed2->Checked()); }
void TForm1::VrCheckLed3Click(TObject *Sender) { Q_UNUSED(Sender); VrCheckLed3->SetChecked(!VrCheckLed3->Checked()); }
void TForm1::VrCheckLed8Click(TObject *Sender) { Q_UNUSED(Sender); VrCheckLed8->SetChecked(!VrCheckLed8->Checked()); }
void TForm1::VrCheckLed4Click(TObject *Sender) { Q_UNUSED(Sender); VrCheckLed4->SetChecked(!VrCheckLed4->Checked()); }
void TForm1::VrCheckLed5Click(TObject *Sender) { Q_UNUSED(Sender); VrCheckLed5->SetChecked(!VrCheckLed5->Checked()); }
void TForm1::VrCheckLed6Click(TObject *Sender) { Q_UNUSED(Sender); VrCheckLed6->SetChecked(!VrCheckLed6->Checked()); }
void TForm1::VrCheckLed7Click(TObject *Sender) { Q_UNUSED(Sender); VrCheckLed7->SetChecked(!VrCheckLed7->Checked()); }
