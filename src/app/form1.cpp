/*
 * Builds the fixed-size main window from twip measures, wires each control's signal to its
 * handler, and runs those handlers under an error trap. Control placement goes through Place,
 * which sizes, captions and names each control for screen readers; the constructor then sets the
 * tab order and connects the handlers. The hourglass pointer doubles as the busy flag: a run and
 * each folder scan hold it, and list removals are refused while it shows. Closing sets a flag that
 * the next yield turns into a WindowClosed throw, which RunTrapped catches quietly before running
 * the handler's settle step.
 */
#include "app/form1.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QCloseEvent>
#include <QFont>
#include <QScreen>
#include <mutex>
#include <utility>

#include "app/appearance.h"
#include "app/push_button.h"
#include "filelist/sample_files.h"
#include "platform/paths.h"

namespace tabulon {
namespace {

// Shown on hover; the accessible description below extends it with the keyboard actions, which a
// tooltip does not reach.
const QString kListToolTip = QStringLiteral(
    "Drag and drop files here. Double-click item to remove it. Move | line to right and out of "
    "window to reveal full names.");
// What the keyboard does, for those who do not see the list.
const QString kListDescription =
    kListToolTip + QStringLiteral(
                       " Delete removes the selected item; Ctrl+Up and Ctrl+Down "
                       "move it one place up or down.");

// A control's place in twips, relative to its parent.
struct Twips {
    // Converted with TwipsToPixels, which rounds to the nearest pixel: {120, 135, 7800, 2535}
    // becomes 8, 9, 520, 169.
    int left, top, width, height;
};

// Overloads picked by the static control type in Place; a type without its own overload falls to
// the QWidget one and gets no caption.
void SetCaption(QAbstractButton* control, const QString& caption) { control->setText(caption); }
void SetCaption(QGroupBox* control, const QString& caption) { control->setTitle(caption); }
void SetCaption(PercentProgressBar* control, const QString& caption) { control->SetText(caption); }
void SetCaption(QLabel* control, const QString& caption) { control->setText(caption); }
// Text boxes and the list start empty.
void SetCaption(QWidget* /*control*/, const QString& /*caption*/) {}

// Creates a control as a child of parent, so Qt owns and deletes it with the window; the returned
// pointer is only borrowed.
template <class Control>
Control* Place(QWidget* parent, const char* name, Twips at, const QString& caption,
               const QString& accessibleName = {}) {
    auto* control = new Control(parent);
    control->setObjectName(QLatin1String(name));
    control->setGeometry(TwipsToPixels(at.left), TwipsToPixels(at.top), TwipsToPixels(at.width),
                         TwipsToPixels(at.height));
    SetCaption(control, caption);
    // Without an explicit accessible name the caption serves, so a captionless control such as a
    // text box must be given one.
    control->setAccessibleName(accessibleName.isEmpty() ? caption : accessibleName);
    return control;
}

// Screen readers take a plain widget for a filler; this one is the application's window.
QAccessibleInterface* AccessibleMainWindow(const QString& className, QObject* object) {
    // Returning null for every other class lets Qt fall back to its own accessible interfaces.
    if (className == QLatin1String(Form1::staticMetaObject.className()) && object->isWidgetType()) {
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
    }
    return nullptr;
}

QFont ArialBold(double points) {
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(points);
    font.setBold(true);
    return font;
}

}  // namespace

// The flags keep minimize and close but leave out maximize, which suits the fixed size set below.
Form1::Form1(Services services, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      desktop_(services.desktop),
      settings_(services.settings),
      // Qt gives the program's folder with "/" on Windows too.
      programFolder_(NativePath(services.programFolder)),
      webAddress_(std::move(services.webAddress)) {
    // Installed once per process, however many windows are made, so the factory is not registered
    // twice.
    static std::once_flag accessibleRoleKnown;
    std::call_once(accessibleRoleKnown, [] { QAccessible::installFactory(AccessibleMainWindow); });
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Form1"));
    // As designed, grown at the bottom by the Input frame.
    setFixedSize(TwipsToPixels(8040), TwipsToPixels(7380));
    setFont(ArialBold(9));
    BuildControls();
    // Runs after BuildControls so the colours reach the controls already made.
    PaintGround(*this, Qt::white, Qt::black);
    // Must follow BuildControls: it reads every control pointer.
    ApplyDesignedTabOrder();
    ConnectHandlers();
}

void Form1::BuildControls() {
    listView1_ = Place<FileListView>(this, "ListView1", {120, 135, 7800, 2535}, {},
                                     QStringLiteral("Files to convert"));
    listView1_->setToolTip(kListToolTip);
    listView1_->setAccessibleDescription(kListDescription);
    // Both take the list by reference, so they are made only once the list exists.
    listPointer_.emplace(*listView1_);
    reordering_.emplace(*listView1_);

    frame2_ = Place<QGroupBox>(this, "Frame2", {120, 3750, 7800, 735},
                               QStringLiteral("Use character(s) as delimiter"));
    option1_ =
        Place<QRadioButton>(frame2_, "Option1", {240, 300, 1335, 255}, QStringLiteral("Comma"));
    option2_ = Place<QRadioButton>(frame2_, "Option2", {2040, 300, 1965, 255},
                                   QStringLiteral("Comma-space"));
    option5_ =
        Place<QRadioButton>(frame2_, "Option5", {4440, 300, 1335, 255}, QStringLiteral("Other"));
    // Matches the enabled state that Option5_Click would give the delimiter box, which stays
    // enabled as built.
    option5_->setChecked(true);
    text2_ = Place<QLineEdit>(frame2_, "Text2", {5280, 240, 1095, 375}, {},
                              QStringLiteral("Delimiter characters"));

    progressBar1_ = Place<PercentProgressBar>(this, "ProgressBar1", {120, 6000, 7800, 405},
                                              QStringLiteral("Progress Bar"),
                                              QStringLiteral("Conversion progress"));

    pushButton1_ = Place<PushButton>(this, "PushButton1", {120, 2760, 3840, 405},
                                     QStringLiteral("Add File(s)"));
    pushButton4_ = Place<PushButton>(this, "PushButton4", {4080, 2760, 3840, 405},
                                     QStringLiteral("Add All File(s) In Folder"));
    pushButton2_ = Place<PushButton>(this, "PushButton2", {120, 5475, 7800, 405},
                                     QStringLiteral("Start Converting"));

    frame1_ = Place<QGroupBox>(this, "Frame1", {120, 4545, 7800, 810},
                               QStringLiteral("Save Results To This Folder"));
    text1_ = Place<QLineEdit>(frame1_, "Text1", {240, 300, 6620, 345}, {},
                              QStringLiteral("Output folder"));
    pushButton7_ =
        Place<PushButton>(frame1_, "PushButton7", {6960, 300, 600, 345}, QStringLiteral("..."),
                          QStringLiteral("Browse for the output folder"));

    pushButton3_ = Place<PushButton>(this, "PushButton3", {4080, 3270, 3840, 405},
                                     QStringLiteral("Load Sample/Example Files"));
    pushButton5_ = Place<PushButton>(this, "PushButton5", {120, 3270, 3840, 405},
                                     QStringLiteral("Clear List"));
    // Called before the font loop below so the Input frame's buttons, if any, get the same font.
    BuildInputFrame();

    for (QPushButton* button : findChildren<QPushButton*>()) {
        button->setFont(ArialBold(11.25));
        // Enter in a text box then presses no button.
        button->setAutoDefault(false);
    }
}

void Form1::BuildInputFrame() {
    frame3_ = Place<QGroupBox>(this, "Frame3", {120, 6525, 7800, 735}, QStringLiteral("Input"));
    label1_ = Place<QLabel>(frame3_, "Label1", {240, 300, 1000, 255}, QStringLiteral("Separator:"));
    combo1_ = Place<QComboBox>(frame3_, "Combo1", {1260, 240, 2500, 375}, {},
                               QStringLiteral("Input separator"));
    // Pressing the label's mnemonic moves focus to the combo box.
    label1_->setBuddy(combo1_);
    // Each item carries its InputSeparator as data; ReadingChoice and RestoreInputOptions read and
    // find items by that data, not by position.
    combo1_->addItem(QStringLiteral("Comma (,)"), static_cast<int>(InputSeparator::Comma));
    combo1_->addItem(QStringLiteral("Semicolon (;)"), static_cast<int>(InputSeparator::Semicolon));
    combo1_->addItem(QStringLiteral("Tab"), static_cast<int>(InputSeparator::Tab));
    combo1_->addItem(QStringLiteral("Pipe (|)"), static_cast<int>(InputSeparator::Pipe));
    check1_ = Place<QCheckBox>(frame3_, "Check1", {4440, 300, 3240, 255},
                               QStringLiteral("Standard CSV (quoted fields)"));
    const auto describe = [](QWidget* control, const QString& text) {
        control->setToolTip(text);
        control->setAccessibleDescription(text);
    };
    describe(combo1_, QStringLiteral("The character that separates the fields in the files to "
                                     "convert."));
    describe(check1_, QStringLiteral("Reads the files as standard CSV: a field in double quotes "
                                     "keeps its separators and line breaks, and short rows get "
                                     "empty fields, so the columns stay aligned."));
}

void Form1::ApplyDesignedTabOrder() {
    // Each neighbouring pair is chained in turn, so focus moves through the entries in this order.
    QWidget* const order[] = {listView1_,   frame2_,      option1_,     option2_, progressBar1_,
                              pushButton1_, pushButton4_, pushButton2_, frame1_,  text1_,
                              pushButton7_, pushButton3_, pushButton5_, option5_, text2_};
    for (std::size_t i = 1; i < std::size(order); ++i) {
        setTabOrder(order[i - 1], order[i]);
    }
    // The Input frame, last on the screen, comes last.
    setTabOrder(text2_, combo1_);
    setTabOrder(combo1_, check1_);
    // Of the delimiter options, Tab stops at the selected one, in its own place of that order;
    // the arrow keys move between them.
    for (QRadioButton* option : {option1_, option2_, option5_}) {
        connect(option, &QRadioButton::toggled, this, &Form1::KeepTabOnSelectedOption);
    }
    // Sets the focus policies once at start, since no toggled signal has fired yet.
    KeepTabOnSelectedOption();
}

void Form1::KeepTabOnSelectedOption() {
    for (QRadioButton* option : {option1_, option2_, option5_}) {
        // ClickFocus keeps the unselected options out of the Tab chain while still letting a click
        // focus them.
        option->setFocusPolicy(option->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
    }
}

void Form1::ConnectHandlers() {
    connect(option1_, &QRadioButton::clicked, this, &Form1::Option1_Click);
    connect(option2_, &QRadioButton::clicked, this, &Form1::Option2_Click);
    connect(option5_, &QRadioButton::clicked, this, &Form1::Option5_Click);
    connect(text1_, &QLineEdit::textChanged, this, &Form1::Text1_Change);
    connect(text2_, &QLineEdit::textChanged, this, &Form1::Text2_Change);
    connect(combo1_, &QComboBox::currentIndexChanged, this, &Form1::Combo1_Click);
    connect(check1_, &QCheckBox::toggled, this, &Form1::Check1_Click);
    connect(pushButton1_, &QPushButton::clicked, this, &Form1::PushButton1_Click);
    connect(pushButton2_, &QPushButton::clicked, this, &Form1::PushButton2_Click);
    connect(pushButton3_, &QPushButton::clicked, this, &Form1::PushButton3_Click);
    connect(pushButton4_, &QPushButton::clicked, this, &Form1::PushButton4_Click);
    connect(pushButton5_, &QPushButton::clicked, this, &Form1::PushButton5_Click);
    connect(pushButton7_, &QPushButton::clicked, this, &Form1::PushButton7_Click);
    // The list's double-click and its Delete key both end in RemoveSelectedUnlessBusy.
    connect(listView1_, &FileListView::ListDoubleClicked, this, &Form1::ListView1_DblClick);
    connect(listView1_, &FileListView::DeleteKeyPressed, this, &Form1::ListView1_KeyDown);
    connect(listView1_, &FileListView::MoveKeyPressed, this, &Form1::ListView1_MoveKeyDown);
    ConnectPointerHandlers();
    ConnectPreviewHandlers();
    // Queued, so the drag source hears that the drop is done before the folders are walked.
    connect(listView1_, &FileListView::PathsDropped, this, &Form1::ListView1_OLEDragDrop,
            Qt::QueuedConnection);
}

// The run is a single flag, while scans are counted, since several folder scans may overlap.
void Form1::HoldHourglass(HourglassHolder holder) {
    if (holder == HourglassHolder::Run) {
        runHoldsHourglass_ = true;
    } else {
        ++scansHoldingHourglass_;
    }
    SetMousePointer(kHourglass);
}

void Form1::ReleaseHourglass(HourglassHolder holder) {
    if (holder == HourglassHolder::Run) {
        runHoldsHourglass_ = false;
    } else if (scansHoldingHourglass_ > 0) {
        --scansHoldingHourglass_;
    }
    // Recomputed from both holders: with the run and one scan holding, releasing the scan keeps
    // the hourglass.
    SetMousePointer(runHoldsHourglass_ || scansHoldingHourglass_ > 0 ? kHourglass
                                                                     : kDefaultPointer);
}

void Form1::closeEvent(QCloseEvent* event) {
    // Closing ends the program; a handler still under way stops at its next yield.
    closed_ = true;
    // Closed before accepting so the preview does not outlive the window.
    ClosePreview();
    event->accept();
}

// Centres the window only on its first show, so a later show keeps where the user moved it.
void Form1::showEvent(QShowEvent* event) {
    if (!shownBefore_) {
        shownBefore_ = true;
        if (const QScreen* display = screen()) {
            const QSize frame = frameGeometry().size();
            // The frame size includes the title bar; on a 1920 by 1040 available area with a 540
            // by 520 frame, the window moves to (690, 260).
            move(display->availableGeometry().center() -
                 QPoint(frame.width() / 2, frame.height() / 2));
        }
    }
    QWidget::showEvent(event);
}

// Every long handler yields through here, so any queued close is noticed at its next yield.
void Form1::YieldToEvents() {
    desktop_.Yield();
    if (closed_) {
        throw WindowClosed{};
    }
}

// The returned function captures this, so it must not be kept past the window's life; its
// WindowClosed throw climbs out of the long work to RunTrapped.
YieldFunction Form1::PacedYield(std::function<void()> first) {
    return {[this, first = std::move(first)] {
                if (first) {
                    first();
                }
                YieldToEvents();
            },
            desktop_.YieldInterval()};
}

void Form1::RunTrapped(const char* handler, const std::function<void(ErrorTrap&)>& body,
                       const std::function<void()>& settle) {
    // The label names the handler, so a report shows which one failed.
    ErrorTrap trap(desktop_,
                   QStringLiteral("in Gridwend2021/08/31.Form1.%1 ").arg(QLatin1String(handler)));
    try {
        body(trap);
    } catch (const WindowClosed&) {
        if (settle) {
            settle();
        }
    } catch (const std::exception& failure) {
        trap.ReportUnlabelled(failure);
        if (settle) {
            settle();
        }
    }
}

// click() emits clicked, so the handler writes the setting even when the option was already
// checked.
void Form1::SelectOption(QRadioButton* option) { option->click(); }

// The stored codes 1, 2 and 3 are the ones RestoreDelimiterOption maps back to Comma, Comma-space
// and Other.
void Form1::Option1_Click() {
    settings_.WriteSetting(QStringLiteral("Delimiter"), QStringLiteral("1"));
    text2_->setEnabled(false);
}

void Form1::Option2_Click() {
    settings_.WriteSetting(QStringLiteral("Delimiter"), QStringLiteral("2"));
    text2_->setEnabled(false);
}

void Form1::Option5_Click() {
    // Only Other takes its characters from the delimiter box, so only it enables the box.
    settings_.WriteSetting(QStringLiteral("Delimiter"), QStringLiteral("3"));
    text2_->setEnabled(true);
}

// Each edit, including setText at start-up, stores the folder at once.
void Form1::Text1_Change() {
    settings_.WriteSetting(QStringLiteral("Output Folder"), text1_->text());
}

void Form1::Text2_Change() { settings_.WriteSetting(QStringLiteral("Text2"), text2_->text()); }

// After the samples load, Comma is selected as a click would, which also stores Delimiter as 1.
void Form1::PushButton3_Click() {
    RunTrapped("PushButton3_Click", [this](ErrorTrap& trap) {
        trap.Step(100, [this] {
            LoadSampleFiles(*listView1_, programFolder_, settings_, desktop_, PacedYield());
        });
        trap.Step(110, [this] { SelectOption(option1_); });
    });
}

// Clearing is refused while the hourglass shows, as a run may still be reading the list.
void Form1::PushButton5_Click() {
    RunTrapped("PushButton5_Click", [this](ErrorTrap& trap) {
        if (trap.Test(100, [this] { return !IsBusy(); })) {
            trap.Step(100, [this] { listView1_->Clear(); });
        }
    });
}

void Form1::ListView1_DblClick() { RemoveSelectedUnlessBusy(); }

void Form1::ListView1_KeyDown() { RemoveSelectedUnlessBusy(); }

// Both the double-click and the Delete key come here.
void Form1::RemoveSelectedUnlessBusy() {
    // The hourglass means a run is reading the list by position.
    if (!IsBusy()) {
        listView1_->RemoveSelected();
    }
}

}  // namespace tabulon
