#pragma once

#include "ClosedListKeepsNoFocus.h"
#include "FieldRoom.h"
#include "SteadyCaret.h"
#include "Vessels.h"
#include "WheelOnlyWhenFocused.h"
#include "WindowKeys.h"

#include <QWidget>

#include <memory>

class MemoEdit;
class PadField;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class MemoTextArea;
class ScenarioText;

// The program's one window. Its controls are built from the control table, each kept in its
// member and each button connected to its handler as it is made; a handler reads the controls
// and runs one command.
class TForm1 : public QWidget {
    Q_OBJECT

public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // The controls, in the order in which the window declares them. The window owns them.
    MemoEdit* Memo1 = nullptr;
    QPushButton* Button1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QPushButton* Button2 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QPushButton* Button3 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label4 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    PadField* SpinEdit1 = nullptr;
    QLabel* Label2 = nullptr;
    QComboBox* ComboBox2 = nullptr;
    QPushButton* Button4 = nullptr;
    QPushButton* Button5 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* Label8 = nullptr;
    QPushButton* Button6 = nullptr;
    QPushButton* Button7 = nullptr;
    QLabel* Label9 = nullptr;
    QLineEdit* filename = nullptr;
    QLabel* Label10 = nullptr;
    QLabel* Label11 = nullptr;
    QLabel* Label12 = nullptr;
    QLabel* Label13 = nullptr;

    // The client area: a panel of the layout's size, in a frameless scroll area filling the
    // window, so that a smaller window scrolls and no control ever moves.
    QScrollArea* ClientScroll = nullptr;
    QWidget* ClientPanel = nullptr;

    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void Button5Click();
    void Button6Click();
    void Button7Click();

private:
    void build();
    void buildControls();
    void bind(QPushButton* button, void (TForm1::*handler)());

    std::unique_ptr<MemoTextArea> area_;
    std::unique_ptr<ScenarioText> text_;
    VesselCounters counters_;
    WindowKeys windowKeys_;
    WheelOnlyWhenFocused focusedWheel_;
    ClosedListKeepsNoFocus closedLists_;
    FieldRoom fieldRoom_;
    SteadyCaret steadyCaret_;
};

// The window while it exists; set before the window is built, cleared when building fails.
extern TForm1* Form1;
