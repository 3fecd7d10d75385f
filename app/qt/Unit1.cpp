#include "Unit1.h"

#include "ControlTable.h"
#include "Failures.h"
#include "MemoEdit.h"
#include "PadField.h"
#include "PadNumber.h"
#include "QtTextArea.h"
#include "SaveScenario.h"
#include "ScenarioBlocks.h"
#include "ScenarioText.h"
#include "Title.h"

#include <QComboBox>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <limits>
#include <stdexcept>
#include <string>
#include <utility>

TForm1* Form1 = nullptr;

namespace {

// What each selector picks within the section it belongs to. Its label is a bare step number
// ("2.", "3."), and on Linux a selector's accessible name is its text, so the description is
// where a screen reader user hears which selector is which.
constexpr std::pair<const char*, const char*> SelectorPurpose[] = {
    {"ComboBox1", "the ship"},
    {"ComboBox2", "the base"},
};
// The heading of the selectors' section, "2. Add Ships:", as words: "Add Ships".
QString sectionWords(const char* heading) {
    QString words = QString::fromUtf8(heading);
    const qsizetype numbered = words.indexOf(QLatin1String(". "));
    if (numbered >= 0)
        words.remove(0, numbered + 2);
    if (words.endsWith(u':'))
        words.chop(1);
    return words;
}

// The edit boxes take text of any length; the toolkit would cut it at 32767 characters.
constexpr int AnyLength = std::numeric_limits<int>::max();

QRect toQRect(const Rect& r) {
    return QRect(r.left, r.top, r.width, r.height);
}

std::string text(const QLineEdit* edit) {
    return edit->text().toStdString();
}

std::string text(const QComboBox* box) {
    return box->currentText().toStdString();
}

} // namespace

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
    setObjectName(QStringLiteral("TForm1"));
    // A metric twin of Arial at the 11-pixel height the layout was drawn for.
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(11);
    setFont(font);
    setWindowTitle(QString::fromStdString(WindowCaption(ApplicationTitle())));

    auto* layout = new QVBoxLayout(this); // owned by the window, as every widget below
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    ClientScroll = new QScrollArea(this);
    ClientScroll->setObjectName(QStringLiteral("ClientScroll"));
    ClientScroll->setFocusPolicy(Qt::NoFocus);
    ClientScroll->setFrameShape(QFrame::NoFrame);
    ClientScroll->setWidgetResizable(false);
    layout->addWidget(ClientScroll);
    ClientPanel = new QWidget;
    ClientPanel->setObjectName(QStringLiteral("ClientPanel"));
    ClientPanel->setFixedSize(MainWindow.clientWidth, MainWindow.clientHeight);
    ClientScroll->setWidget(ClientPanel); // takes ownership

    buildControls();

    area_ = std::make_unique<QtTextArea>(*Memo1);
    text_ = std::make_unique<ScenarioText>(*area_);

    bind(Button1, &TForm1::Button1Click);
    bind(Button2, &TForm1::Button2Click);
    bind(Button3, &TForm1::Button3Click);
    bind(Button4, &TForm1::Button4Click);
    bind(Button5, &TForm1::Button5Click);
    bind(Button6, &TForm1::Button6Click);
    bind(Button7, &TForm1::Button7Click);

    resize(MainWindow.clientWidth, MainWindow.clientHeight);
    // The frame's place; the window manager adds the frame around the client area.
    move(MainWindow.frame.left, MainWindow.frame.top);
    Memo1->setFocus();
}

void TForm1::buildControls() {
    for (const ControlSpec& spec : Controls()) {
        const QString caption = QString::fromUtf8(spec.text);
        QWidget* control = nullptr;
        switch (spec.kind) {
        case ControlKind::Memo: {
            auto* memo = new MemoEdit(ClientPanel);
            memo->setPlainText(caption);
            control = memo;
            break;
        }
        case ControlKind::Button: {
            auto* button = new QPushButton(caption, ClientPanel);
            button->setAutoDefault(false);
            button->setDefault(false);
            control = button;
            break;
        }
        case ControlKind::Edit: {
            auto* edit = new QLineEdit(caption, ClientPanel);
            edit->setMaxLength(AnyLength);
            fieldRoom_.watch(edit, edit);
            steadyCaret_.watch(edit, edit);
            control = edit;
            break;
        }
        case ControlKind::ComboBox: {
            auto* box = new QComboBox(ClientPanel);
            box->setEditable(true);
            box->setInsertPolicy(QComboBox::NoInsert);
            // The default completer would change typed text to a matching item's letter case.
            box->setCompleter(nullptr);
            box->lineEdit()->setMaxLength(AnyLength);
            for (const char* item : spec.items)
                if (item)
                    box->addItem(QString::fromUtf8(item));
            box->setCurrentIndex(-1);
            box->setEditText(caption);
            focusedWheel_.watch(box);
            closedLists_.watch(box);
            fieldRoom_.watch(box->lineEdit(), box);
            steadyCaret_.watch(box->lineEdit(), box);
            control = box;
            break;
        }
        case ControlKind::SpinEdit: {
            auto* pad = new PadField(ClientPanel);
            pad->setValue(PadValue(spec.text));
            focusedWheel_.watch(pad);
            fieldRoom_.watch(pad->findChild<QLineEdit*>(), pad);
            steadyCaret_.watch(pad->findChild<QLineEdit*>(), pad);
            control = pad;
            break;
        }
        case ControlKind::Label: {
            auto* label = new QLabel(caption, ClientPanel);
            label->setTextFormat(Qt::PlainText);
            if (spec.grey) {
                QPalette palette = label->palette();
                palette.setColor(QPalette::WindowText, QColor(128, 128, 128));
                label->setPalette(palette);
            }
            control = label;
            break;
        }
        }
        control->setObjectName(QString::fromUtf8(spec.name));
        if (spec.kind == ControlKind::Label) {
            // Labels grow to their text where this font is wider than the layout's.
            const QSize hint = control->sizeHint();
            control->setGeometry(toQRect(
                GrownLabel(spec.rect, hint.width(), hint.height(), MainWindow.clientWidth)));
        } else {
            control->setGeometry(toQRect(spec.rect));
        }
    }

    Memo1 = built<MemoEdit>("Memo1");
    Button1 = built<QPushButton>("Button1");
    Edit1 = built<QLineEdit>("Edit1");
    Button2 = built<QPushButton>("Button2");
    Edit2 = built<QLineEdit>("Edit2");
    Button3 = built<QPushButton>("Button3");
    Label1 = built<QLabel>("Label1");
    Label4 = built<QLabel>("Label4");
    ComboBox1 = built<QComboBox>("ComboBox1");
    SpinEdit1 = built<PadField>("SpinEdit1");
    Label2 = built<QLabel>("Label2");
    ComboBox2 = built<QComboBox>("ComboBox2");
    Button4 = built<QPushButton>("Button4");
    Button5 = built<QPushButton>("Button5");
    Label3 = built<QLabel>("Label3");
    Label5 = built<QLabel>("Label5");
    Label6 = built<QLabel>("Label6");
    Label7 = built<QLabel>("Label7");
    Label8 = built<QLabel>("Label8");
    Button6 = built<QPushButton>("Button6");
    Button7 = built<QPushButton>("Button7");
    Label9 = built<QLabel>("Label9");
    filename = built<QLineEdit>("filename");
    Label10 = built<QLabel>("Label10");
    Label11 = built<QLabel>("Label11");
    Label12 = built<QLabel>("Label12");
    Label13 = built<QLabel>("Label13");

    // Assistive technology reads each input's label as its name.
    for (const ControlSpec& input : Controls())
        if (const ControlSpec* label = LabelOf(input))
            built<QLabel>(label->name)->setBuddy(built<QWidget>(input.name));
    const QString section = sectionWords(Control("Label4").text);
    for (const auto& [selector, purpose] : SelectorPurpose)
        built<QComboBox>(selector)->setAccessibleDescription(section + QLatin1String(": ") +
                                                             QLatin1String(purpose));

    const std::vector<const ControlSpec*> order = TabOrder();
    for (std::size_t i = 1; i < order.size(); ++i)
        setTabOrder(built<QWidget>(order[i - 1]->name), built<QWidget>(order[i]->name));
}

template <class Control> Control* TForm1::built(const char* name) const {
    auto* control =
        ClientPanel->findChild<Control*>(QString::fromUtf8(name), Qt::FindDirectChildrenOnly);
    if (!control)
        throw std::logic_error(std::string("the control table has no fitting ") + name);
    return control;
}

void TForm1::bind(QPushButton* button, void (TForm1::*handler)()) {
    button->installEventFilter(&enterClicks_);
    connect(button, &QPushButton::clicked, this,
            [this, handler] { RunReported(this, [this, handler] { (this->*handler)(); }); });
}

void TForm1::Button1Click() {
    SaveScenario(text(filename), *text_);
}

void TForm1::Button2Click() {
    AddDescription(*text_, text(Edit1));
}

void TForm1::Button3Click() {
    SetMjd(*text_, text(Edit2));
}

void TForm1::Button4Click() {
    ClearScenario(*text_);
}

void TForm1::Button5Click() {
    AddVessel(*text_, counters_, text(ComboBox1), text(ComboBox2), SpinEdit1->text().toStdString());
}

void TForm1::Button6Click() {
    EndShips(*text_);
}

void TForm1::Button7Click() {
    BeginShips(*text_);
}
