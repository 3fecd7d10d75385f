#include "Unit1.h"

#include "Failures.h"
#include "SaveScenario.h"
#include "ScenarioBlocks.h"
#include "ScenarioText.h"

#include <QFont>
#include <QLabel>

#include <algorithm>

TForm1* Form1 = nullptr;

TForm1::TForm1(QWidget* parent) : QWidget(parent) {
    Form1 = this;
    try {
        build();
    } catch (...) {
        Form1 = nullptr;
        throw;
    }
}

TForm1::~TForm1() {
    if (Form1 == this)
        Form1 = nullptr;
}

void TForm1::build() {
    setupUi(this);

    // A metric twin of Arial at the 11-pixel height the layout was drawn for. Designer
    // forms store point sizes only.
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(11);
    setFont(font);
    setWindowTitle(WindowCaption(ApplicationTitle()));

    // Labels grow to their text where this font is wider than the layout's: to the right,
    // or to the left where the client area ends first.
    for (QLabel* label : ClientPanel->findChildren<QLabel*>()) {
        const QRect designed = label->geometry();
        QRect grown = designed;
        grown.setWidth(std::max(designed.width(), label->sizeHint().width()));
        grown.setHeight(std::max(designed.height(), label->sizeHint().height()));
        if (grown.right() >= ClientPanel->width())
            grown.moveRight(designed.right());
        label->setGeometry(grown);
    }

    // The form cannot store an edit text apart from the items, and the default completer
    // would change typed text to a matching item's letter case.
    ComboBox1->setCompleter(nullptr);
    ComboBox2->setCompleter(nullptr);
    ComboBox1->setCurrentIndex(-1);
    ComboBox2->setCurrentIndex(-1);
    ComboBox1->setEditText(QStringLiteral("Choose ship..."));
    ComboBox2->setEditText(QStringLiteral("Choose base"));

    text_ = std::make_unique<ScenarioText>(*Memo1);

    bind(Button1, &TForm1::Button1Click);
    bind(Button2, &TForm1::Button2Click);
    bind(Button3, &TForm1::Button3Click);
    bind(Button4, &TForm1::Button4Click);
    bind(Button5, &TForm1::Button5Click);
    bind(Button6, &TForm1::Button6Click);
    bind(Button7, &TForm1::Button7Click);

    // The frame's place; the window manager adds the frame around the client area.
    move(235, 106);
    Memo1->setFocus();
}

void TForm1::bind(QPushButton* button, void (TForm1::*handler)()) {
    button->installEventFilter(&enterClicks_);
    connect(button, &QPushButton::clicked, this,
            [this, handler] { RunReported(this, [this, handler] { (this->*handler)(); }); });
}

void TForm1::Button1Click() {
    SaveScenario(filename->text(), *text_);
}

void TForm1::Button2Click() {
    AddDescription(*text_, Edit1->text());
}

void TForm1::Button3Click() {
    SetMjd(*text_, Edit2->text());
}

void TForm1::Button4Click() {
    ClearScenario(*text_);
}

void TForm1::Button5Click() {
    AddVessel(*text_, counters_, ComboBox1->currentText(), ComboBox2->currentText(),
              SpinEdit1->text());
}

void TForm1::Button6Click() {
    EndShips(*text_);
}

void TForm1::Button7Click() {
    BeginShips(*text_);
}
