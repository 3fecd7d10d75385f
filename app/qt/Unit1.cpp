/*
 * Builds the main window from a table of controls and turns button clicks into changes of the
 * scenario text. The constructor runs build(), which makes the scrolled panel and calls
 * buildControls(); that makes one widget for each table row, stores it in its member through
 * Bindings and connects the buttons. Only then are area_ and text_ made over the memo, since they
 * need the finished widget. Each click handler reads the fields it needs as UTF-8 and passes them,
 * mostly with text_, to a function outside the form.
 */
#include "Unit1.h"

#include "ControlBinding.h"
#include "ControlTable.h"
#include "Failures.h"
#include "MemoEdit.h"
#include "MemoTextArea.h"
#include "PadField.h"
#include "PadNumber.h"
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

#include <array>
#include <limits>
#include <stdexcept>
#include <string>
#include <type_traits>

// Set at the start of the constructor, so it already points to the form while build() runs. It is
// null again after a failed build or once that form is destroyed.
TForm1* Form1 = nullptr;

namespace {

// The heading of the selectors' section, "2. Add Ships:", as words: "Add Ships".
QString sectionWords(const char* heading) {
    QString words = QString::fromUtf8(heading);
    // In the example the dot is at index 1, so the first three characters go. A heading without a
    // number keeps its start.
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

// In an editable box the current text is what stands in its edit, whether or not the list has such
// an item.
std::string text(const QComboBox* box) {
    return box->currentText().toStdString();
}

// Keeps a made control in its member, as the member's class; a row of another kind fails.
template <auto Member> void assign(TForm1& form, QWidget* control) {
    using Type = std::remove_reference_t<decltype(form.*Member)>;
    // Type is the member's own pointer type. The cast gives null for a control of another class,
    // and the throw then comes before the member is written.
    auto* typed = qobject_cast<Type>(control);
    if (!typed)
        throw std::logic_error("the control table's row does not fit the member " +
                               control->objectName().toStdString());
    form.*Member = typed;
}

using Binding = MemberBinding<TForm1, QWidget*>;
using I = ControlId;
// buildControls() finds a row by position, with IndexOf() of the control's id, so each row has to
// stand at the index of its id. The last entry is the click handler, or null for a control without
// one.
constexpr std::array<Binding, ControlCount> Bindings{{
    {I::Memo1, assign<&TForm1::Memo1>, nullptr},
    {I::Button1, assign<&TForm1::Button1>, &TForm1::Button1Click},
    {I::Edit1, assign<&TForm1::Edit1>, nullptr},
    {I::Button2, assign<&TForm1::Button2>, &TForm1::Button2Click},
    {I::Edit2, assign<&TForm1::Edit2>, nullptr},
    {I::Button3, assign<&TForm1::Button3>, &TForm1::Button3Click},
    {I::Label1, assign<&TForm1::Label1>, nullptr},
    {I::Label4, assign<&TForm1::Label4>, nullptr},
    {I::ComboBox1, assign<&TForm1::ComboBox1>, nullptr},
    {I::SpinEdit1, assign<&TForm1::SpinEdit1>, nullptr},
    {I::Label2, assign<&TForm1::Label2>, nullptr},
    {I::ComboBox2, assign<&TForm1::ComboBox2>, nullptr},
    {I::Button4, assign<&TForm1::Button4>, &TForm1::Button4Click},
    {I::Button5, assign<&TForm1::Button5>, &TForm1::Button5Click},
    {I::Label3, assign<&TForm1::Label3>, nullptr},
    {I::Label5, assign<&TForm1::Label5>, nullptr},
    {I::Label6, assign<&TForm1::Label6>, nullptr},
    {I::Label7, assign<&TForm1::Label7>, nullptr},
    {I::Label8, assign<&TForm1::Label8>, nullptr},
    {I::Button6, assign<&TForm1::Button6>, &TForm1::Button6Click},
    {I::Button7, assign<&TForm1::Button7>, &TForm1::Button7Click},
    {I::Label9, assign<&TForm1::Label9>, nullptr},
    {I::filename, assign<&TForm1::filename>, nullptr},
    {I::Label10, assign<&TForm1::Label10>, nullptr},
    {I::Label11, assign<&TForm1::Label11>, nullptr},
    {I::Label12, assign<&TForm1::Label12>, nullptr},
    {I::Label13, assign<&TForm1::Label13>, nullptr},
}};
static_assert(BindsEachRowOnce(Bindings), "one member for each row of the control table");

} // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent) {
    Form1 = this;
    try {
        build();
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, so the pointer has
        // to be reset here.
        Form1 = nullptr;
        throw;
    }
}

TForm1::~TForm1() {
    // Another form made later may have taken the pointer over; then it stays as it is.
    if (Form1 == this)
        Form1 = nullptr;
}

void TForm1::build() {
    setObjectName(QStringLiteral("TForm1"));
    // A metric twin of Arial at the 11-pixel height the layout was drawn for.
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(11);
    // Set before the controls are made: they inherit the font, and buildControls() measures the
    // labels with it.
    setFont(font);
    setWindowTitle(QString::fromStdString(WindowCaption(ApplicationTitle())));

    auto* layout = new QVBoxLayout(this); // owned by the window, as every widget below
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    ClientScroll = new QScrollArea(this);
    ClientScroll->setObjectName(QStringLiteral("ClientScroll"));
    ClientScroll->setFocusPolicy(Qt::NoFocus);
    ClientScroll->setFrameShape(QFrame::NoFrame);
    // The panel keeps its fixed size, so a smaller window scrolls over it instead of squeezing
    // controls that have fixed places.
    ClientScroll->setWidgetResizable(false);
    layout->addWidget(ClientScroll);
    ClientPanel = new QWidget;
    ClientPanel->setObjectName(QStringLiteral("ClientPanel"));
    ClientPanel->setFixedSize(MainWindow.clientWidth, MainWindow.clientHeight);
    ClientScroll->setWidget(ClientPanel); // takes ownership

    buildControls();

    // Memo1 is set by buildControls(), so this cannot move above that call; text_ in turn is made
    // over the area.
    area_ = std::make_unique<MemoTextArea>(*Memo1);
    text_ = std::make_unique<ScenarioText>(*area_);

    resize(MainWindow.clientWidth, MainWindow.clientHeight);
    // The frame's place; the window manager adds the frame around the client area.
    move(MainWindow.frame.left, MainWindow.frame.top);
    // The window is not shown yet; the memo gets the focus when the window becomes active.
    Memo1->setFocus();
}

void TForm1::buildControls() {
    // Checked before anything is made, because the loop below casts every control with a handler
    // to a button without a check of its own.
    if (!HandlersFitKinds(Bindings))
        throw std::logic_error("a handler for each button of the control table, and no other");
    // Controls by table index, for the passes after the loop. Those link controls to each other,
    // and a label or a neighbour in the tab order may come later in the table than the control
    // that refers to it.
    std::array<QWidget*, ControlCount> made{};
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
            // A plain edit takes the focus itself, so it is passed twice; the combo boxes and the
            // pad field below pass their inner edit and the outer widget.
            fieldRoom_.watch(edit, edit);
            steadyCaret_.watch(edit, edit);
            control = edit;
            break;
        }
        case ControlKind::ComboBox: {
            auto* box = new QComboBox(ClientPanel);
            // This creates the box's line edit, so it has to come before the completer and the
            // length limit are set.
            box->setEditable(true);
            // By default Enter would add the typed text to the list.
            box->setInsertPolicy(QComboBox::NoInsert);
            // The default completer would change typed text to a matching item's letter case.
            box->setCompleter(nullptr);
            box->lineEdit()->setMaxLength(AnyLength);
            for (const char* item : spec.items)
                if (item)
                    box->addItem(QString::fromUtf8(item));
            // The first item added to an empty box becomes the current one. Dropping the selection
            // also clears the edit, so the row's own text is written afterwards.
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
            // The row's text goes through a number, so the field starts with plain decimal digits
            // within the bounds.
            pad->setValue(PadValue(spec.text));
            focusedWheel_.watch(pad);
            // The spin box keeps its lineEdit() accessor protected, so the edit is looked up as a
            // child.
            fieldRoom_.watch(pad->findChild<QLineEdit*>(), pad);
            steadyCaret_.watch(pad->findChild<QLineEdit*>(), pad);
            control = pad;
            break;
        }
        case ControlKind::Label: {
            auto* label = new QLabel(caption, ClientPanel);
            // Otherwise a caption that looks like markup would be shown as rich text.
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
        // Named before the assign call, whose error message quotes the object name.
        control->setObjectName(QString::fromUtf8(spec.name));
        const Binding& binding = Bindings[IndexOf(spec.id)];
        binding.assign(*this, control);
        if (binding.click)
            bind(static_cast<QPushButton*>(control), binding.click);
        made[IndexOf(spec.id)] = control;
        if (spec.kind == ControlKind::Label) {
            // Labels grow to their text where this font is wider than the layout's.
            const QSize hint = control->sizeHint();
            control->setGeometry(toQRect(
                GrownLabel(spec.rect, hint.width(), hint.height(), MainWindow.clientWidth)));
        } else {
            control->setGeometry(toQRect(spec.rect));
        }
    }

    // Assistive technology reads each input's label as its name.
    for (const ControlSpec& input : Controls())
        if (input.label)
            static_cast<QLabel*>(made[IndexOf(*input.label)])->setBuddy(made[IndexOf(input.id)]);
    // Shared by the selectors: with the heading "2. Add Ships:" each description reads "Add Ships:
    // " followed by that selector's purpose.
    const QString section = sectionWords(Control(ControlId::Label4).text);
    for (const ControlSpec& selector : Controls())
        if (selector.purpose)
            made[IndexOf(selector.id)]->setAccessibleDescription(section + QLatin1String(": ") +
                                                                 QLatin1String(selector.purpose));

    // Each call puts one control right after another, so the pairs are linked from the front: A to
    // B, then B to C. Starting at 1 means that a list of one or none makes no call.
    const std::vector<const ControlSpec*> order = TabOrder();
    for (std::size_t i = 1; i < order.size(); ++i)
        setTabOrder(made[IndexOf(order[i - 1]->id)], made[IndexOf(order[i]->id)]);
}

void TForm1::bind(QPushButton* button, void (TForm1::*handler)()) {
    button->installEventFilter(&windowKeys_);
    // The form is the connection's context, so the connection ends with it. The handler is
    // captured by value, since bind() has long returned when a click comes.
    connect(button, &QPushButton::clicked, this,
            [this, handler] { RunReported(this, [this, handler] { (this->*handler)(); }); });
}

void TForm1::Button1Click() {
    // The file name is read at once, but the scenario text is passed as a call, so it is built
    // only when SaveScenario() asks for it.
    SaveScenario(text(filename), [this] { return text_->FullText(); });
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
    // The pad goes in as the text in the field, not as value(), which would already have replaced
    // anything but an integer with PadMin. counters_ belongs to the form, so its state lasts from
    // one click to the next.
    AddVessel(*text_, counters_, text(ComboBox1), text(ComboBox2), SpinEdit1->text().toStdString());
}

void TForm1::Button6Click() {
    EndShips(*text_);
}

void TForm1::Button7Click() {
    BeginShips(*text_);
}
