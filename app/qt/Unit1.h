#pragma once

#include "ButtonKeys.h"
#include "Vessels.h"
#include "ui_Unit1.h"

#include <QWidget>

#include <memory>

class ScenarioText;
class QPushButton;

// The program's one window. Its controls come from the form Unit1.ui; each button's handler
// reads the controls and runs one command.
class TForm1 : public QWidget, public Ui::TForm1 {
    Q_OBJECT

public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void Button5Click();
    void Button6Click();
    void Button7Click();

private:
    void build();
    void bind(QPushButton* button, void (TForm1::*handler)());

    std::unique_ptr<ScenarioText> text_;
    VesselCounters counters_;
    EnterClicksButton enterClicks_;
};

// The window while it exists; set before the window is built, cleared when building fails.
extern TForm1* Form1;
