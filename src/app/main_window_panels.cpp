// The widgets of the main window, its menus apart, and their wiring to the core's
// handlers. Geometry is given in twips, as the window was designed, and converted once
// here.

#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QSlider>

#include "app/artwork.h"
#include "app/main_window.h"
#include "app/map_widget.h"
#include "app/menu_shortcuts.h"
#include "app/panel_scroll.h"
#include "app/panel_widgets.h"
#include "app/qt_convert.h"
#include "app/key_translation.h"
#include "editor/display_options.h"
#include "editor/height_commands.h"
#include "editor/layers.h"
#include "editor/map_input.h"
#include "editor/navigation_commands.h"
#include "editor/palette_commands.h"
#include "editor/shell.h"

namespace cartovane {

namespace {

// Creates the map view, the tool frame and the option panel, and turns their signals into calls on
// the one Editor in ed_. Most handlers run their call inside forward; the map and the label box
// use afterEvent instead, and the three stereo and brightness sliders call their setters directly.
// Small helpers make the plain widgets, and two event filters take Enter and Escape from the text
// boxes before the boxes see them. The order of building matters: frames come before the controls
// drawn over them, and the option panel is filled before it goes into its scroll area. Qt parents
// own the widgets, so the pointers kept here are only for later access.
QGroupBox* group(QWidget* parent, const char* name, const char* title, ControlRect twips) {
  auto* box = new QGroupBox(QString::fromLatin1(title), parent);
  box->setObjectName(QString::fromLatin1(name));
  box->setGeometry(toPixelRect(twips));
  return box;
}

// The parent owns the label, so a caller may drop the returned pointer, as is done for the fixed
// captions.
QLabel* label(QWidget* parent, const char* name, const char* caption, ControlRect twips) {
  auto* l = new QLabel(QString::fromLatin1(caption), parent);
  l->setObjectName(QString::fromLatin1(name));
  l->setGeometry(toPixelRect(twips));
  return l;
}

// Copies the font the widget has now and changes only the weight, so family and size stay those it
// has from its parent or the desktop. Call it once the widget has its parent.
QFont boldFont(const QWidget* w) {
  QFont f = w->font();
  f.setBold(true);
  return f;
}

// The range includes both ends, so a maximum of 100 gives 101 positions. The slider starts at 0,
// and callers connect valueChanged only after this returns, so the setup itself sends nothing to
// the core.
QSlider* slider(QWidget* parent, const char* name, int maximum, const char* tip, ControlRect twips) {
  auto* s = new QSlider(Qt::Horizontal, parent);
  s->setObjectName(QString::fromLatin1(name));
  s->setRange(0, maximum);
  s->setToolTip(QString::fromLatin1(tip));
  s->setAccessibleName(s->toolTip());  // a screen reader reads the value from the slider
  s->setGeometry(toPixelRect(twips));
  return s;
}

// A readout box: it shows where the pointer is and the current Z, and takes a typed
// number. Light cyan, as the readouts have always been, so it stands out from the labels.
QLineEdit* readout(QWidget* parent, const char* name, const char* tip, ControlRect twips) {
  auto* box = new QLineEdit(QStringLiteral("0"), parent);
  box->setObjectName(QString::fromLatin1(name));
  box->setGeometry(toPixelRect(twips));
  box->setToolTip(QString::fromLatin1(tip));
  // Works on a copy of the palette and sets it back. The text is fixed to black along with the
  // light base, because a dark desktop theme would otherwise put light digits on light cyan.
  QPalette pal = box->palette();
  pal.setColor(QPalette::Base, QColor(192, 255, 255));
  pal.setColor(QPalette::Text, Qt::black);
  box->setPalette(pal);
  // The box is only a line of text high: no room is given away around the digits.
  box->setTextMargins(0, 0, 0, 0);
  return box;
}

// Enter hands a readout box's text to its command; a refused text stays, selected, for
// the user to type again. Escape puts back what the box shows of the core.
class ReadoutKeys : public QObject {
 public:
  // The box becomes the filter's parent, so Qt deletes the filter with it. Parenting alone routes
  // no events: the caller must also pass the filter to installEventFilter. The enter function
  // returns true when it took the text and false when it refused it.
  ReadoutKeys(QLineEdit* box, std::function<bool(const std::string&)> enter, std::function<void()> escape)
      : QObject(box), box_(box), enter_(std::move(enter)), escape_(std::move(escape)) {}

 protected:
  // Returning true ends the event here, so the box never sees that key; returning false lets the
  // box handle it as usual. Key releases pass through untouched.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    const Key key = mapKey(static_cast<QKeyEvent*>(event)->key());
    if (key == Key::enter) {
      // Selecting the refused text means the next character typed replaces it. After an accepted
      // text the filter itself leaves the box alone.
      if (!enter_(box_->text().toStdString())) box_->selectAll();
      return true;
    }
    if (key == Key::escape) {
      escape_();
      return true;
    }
    return false;
  }

 private:
  QLineEdit* box_;
  std::function<bool(const std::string&)> enter_;
  std::function<void()> escape_;
};

// Enter and Escape close the label box through the core; every other key edits the text.
class CaptionKeys : public QObject {
 public:
  // Keeps a reference to the editor, which must therefore outlive the box. The filter belongs to
  // the box, as with ReadoutKeys.
  CaptionKeys(Editor& ed, QLineEdit* box, std::function<void()> after)
      : QObject(box), ed_(ed), box_(box), after_(std::move(after)) {}

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    const Key key = mapKey(static_cast<QKeyEvent*>(event)->key());
    if (key != Key::enter && key != Key::escape) return false;
    // Latin-1 gives one byte per character, so "é" is the single byte E9, and characters outside
    // that set are lost. The textEdited handler in buildMap converts the same way; change both
    // together or the core will get two different texts for one box.
    const QByteArray text = box_->text().toLatin1();
    // The core gets the key together with the text as it reads now, and only then does after_ run,
    // so that whatever it refreshes already reflects the closed box.
    labelBoxKey(ed_, key, std::string(text.constData(), static_cast<size_t>(text.size())));
    after_();
    return true;
  }

 private:
  Editor& ed_;
  QLineEdit* box_;
  std::function<void()> after_;
};

}  // namespace

// The widget must exist before ed_.surface is set, because the surface lives inside it. That
// pointer is not owning and is good only as long as map_ is.
void MainWindow::buildMap(QWidget* central) {
  map_ = new MapWidget(ed_, [this] { afterEvent(); }, central);
  map_->setObjectName(QStringLiteral("map"));
  ed_.surface = &map_->surface();

  txtCaption_ = new QLineEdit(map_);
  txtCaption_->setObjectName(QStringLiteral("txtCaption"));
  txtCaption_->setGeometry(toPixelRect(1020, 780, 1515, 315));
  // A child made before its window is shown would appear along with it, so the box has to be
  // hidden explicitly.
  txtCaption_->hide();
  txtCaption_->installEventFilter(new CaptionKeys(ed_, txtCaption_, [this] { afterEvent(); }));
  // textEdited fires for the user's typing but not for setText, so text the program puts into the
  // box is not sent back to the core as if it had been typed.
  connect(txtCaption_, &QLineEdit::textEdited, this, [this](const QString& text) {
    const QByteArray bytes = text.toLatin1();
    ed_.controls.labelBoxText.assign(bytes.constData(), static_cast<size_t>(bytes.size()));
  });
}

void MainWindow::buildToolPanel(QWidget* central) {
  frmTools_ = group(central, "frmTools", "Tools", {6840, 0, 3795, 915});
  // One index ties the picture, the tip, the object name and the Tool value together, so this list
  // must keep the order of the Tool enumeration. A tool added without a tip would leave a null
  // pointer at the end.
  static const char* const tips[kToolCount] = {
      "Pointer tool",     "Pan tool (shortcut: right click & drag)",
      "Select tool",      "Line tool",
      "Freehand draw tool", "Label tool",
      "Crosshair Tool (Mark a location, copy LOC to clipboard)"};
  for (int i = 0; i < kToolCount; ++i) {
    auto* b = new ImageButton(toolImage(i), frmTools_);
    b->setObjectName(indexedName("imgTool", i));
    b->setToolTip(QString::fromLatin1(tips[i]));
    // Without a name of its own each button would be called after its group, "Tools".
    b->setAccessibleName(b->toolTip());
    // Buttons stand 300 twips apart: button 0 starts at 120 and button 6 at 1920, ending at 2175,
    // well left of the fit button at 3240.
    b->setGeometry(toPixelRect(120.0f + 300.0f * static_cast<float>(i), 240, 255, 240));
    // The index is copied into the outer lambda because the loop variable is gone by the time a
    // click arrives.
    connect(b, &ImageButton::clicked, this,
            [this, i] { forward([&] { chooseTool(ed_, ed_, ed_, ed_, ed_, ed_.controls, static_cast<Tool>(i)); }); });
    imgTool_[i] = b;
  }

  imgAutoSize_ = new ImageButton(fitImage(), frmTools_);
  imgAutoSize_->setObjectName(QStringLiteral("imgAutoSize"));
  imgAutoSize_->setToolTip(QStringLiteral("Fit content to screen"));
  imgAutoSize_->setAccessibleName(imgAutoSize_->toolTip());
  imgAutoSize_->setGeometry(toPixelRect(3240, 180, 390, 390));
  // Press and release are forwarded separately, rather than as one click, so the core can act on
  // each half.
  connect(imgAutoSize_, &ImageButton::mousePressed, this,
          [this] { forward([&] { fitButtonPressed(ed_); }); });
  connect(imgAutoSize_, &ImageButton::mouseReleased, this,
          [this] { forward([&] { fitButtonReleased(ed_); }); });

  lblScale_ = new ZoomStrip(frmTools_);
  lblScale_->setObjectName(QStringLiteral("lblScale"));
  lblScale_->setToolTip(
      QStringLiteral("Zoom (Click on map to set center of zoom, or use mouse scroll wheel)"));
  lblScale_->setAccessibleName(lblScale_->toolTip());  // the scale itself is its description
  // Left edge and width come from ScaleReadout's constants instead of literals, so the strip on
  // screen follows if they change.
  lblScale_->setGeometry(
      toPixelRect(ScaleReadout::kScaleStripLeft, 600, ScaleReadout::kScaleStripWidth, 255));
  lblScale_->setFont(boldFont(lblScale_));
  // Only the horizontal position counts. It arrives in pixels and is converted to twips, the unit
  // the handler takes.
  connect(lblScale_, &ZoomStrip::mouseMoved, this, [this](MouseButton held, QPoint at) {
    forward([&] { zoomStripMoved(ed_, held, toTwips(at.x())); });
  });
}

// Connects clicked, not toggled: setChecked does not emit clicked, so setting the box from the
// core's state does not run the command again. The command is a plain function pointer and so can
// carry no state of its own; the editor is passed to it at each click.
WrappingCheckBox* MainWindow::checkBox(QWidget* panel, const char* name, const char* caption,
                                    ControlRect twips, void (*command)(Editor&, bool)) {
  auto* box = new WrappingCheckBox(QString::fromLatin1(caption), panel);
  box->setObjectName(QString::fromLatin1(name));
  box->setGeometry(toPixelRect(twips));
  connect(box, &QCheckBox::clicked, this,
          [this, command](bool checked) { forward([&] { command(ed_, checked); }); });
  return box;
}

void MainWindow::buildOptionPanel(QWidget* central) {
  frmStuff_ = group(central, "frmStuff", "", {6840, 900, 3855, 6255});
  // The group frames first, so the controls inside them lie above.
  group(frmStuff_, "Label1", "Active Color", {120, 240, 1695, 2355});
  group(frmStuff_, "Label2", "Background Picture", {1860, 240, 1875, 2175});
  group(frmStuff_, "Label3", "Show", {60, 2640, 1875, 1815});
  group(frmStuff_, "Label8", "Height", {1980, 2460, 1815, 1995});
  // The builders receive the whole panel, not the frame they appear to fill, so their positions
  // count from the panel's corner. The height box at left 2040, for example, sits 60 twips inside
  // the Height frame, which starts at 1980. Moving a frame does not move its controls.
  buildPalette(frmStuff_);
  buildBackgroundGroup(frmStuff_);
  buildShowGroup(frmStuff_);
  buildHeightGroup(frmStuff_);
  buildReadouts(frmStuff_);
  // Built whole first, so that the scroll area takes the panel at its full size.
  optionScroll_ = new PanelScroll(frmStuff_, central);
}

void MainWindow::buildPalette(QWidget* panel) {
  lblActiveColor_ = new Swatch(panel);
  lblActiveColor_->setObjectName(QStringLiteral("lblActiveColor"));
  lblActiveColor_->setToolTip(QStringLiteral("This is the active color"));
  lblActiveColor_->setGeometry(toPixelRect(300, 480, 1395, 195));
  lblActiveColor_->setFocusPolicy(Qt::NoFocus);  // it only shows the colour

  for (int i = 0; i < kPresetCount; ++i) {
    auto* s = new Swatch(panel);
    s->setObjectName(indexedName("lblColor", i));
    // Six swatches to a row, 240 twips apart both ways. Preset 7 falls in column 1 of row 1,
    // giving left 540 and top 960.
    const float left = 300.0f + 240.0f * static_cast<float>(i % 6);
    const float top = 720.0f + 240.0f * static_cast<float>(i / 6);
    s->setGeometry(toPixelRect(left, top, 195, 195));
    connect(s, &Swatch::mousePressed, this, [this, i](MouseButton button, QPoint) {
      forward([&] { pressPreset(ed_, i, button); });
    });
    // Activation carries no mouse button, so it is treated as a left press.
    connect(s, &Swatch::activated, this, [this, i] { forward([&] { pressPreset(ed_, i, MouseButton::left); }); });
    lblColor_[i] = s;
  }
  lblColor_[kPresetCount - 1]->setToolTip(QStringLiteral(
      "Left click to select this color, right click to set this color to the current active color"));

  static const char* const tips[3] = {
      "Drag left or right to change the amount of red.  Or double-click to type an exact value.",
      "Drag left or right to change the amount of green",
      "Drag left or right to change the amount of blue"};
  static const char* const channels[3] = {"Red", "Green", "Blue"};
  // Backgrounds, caption colours, names and tips share the index that is also sent to the core: 0
  // red, 1 green, 2 blue. Captions are yellow on red and blue but black on the bright green, to
  // stay readable.
  const QColor backs[3] = {QColor(255, 0, 0), QColor(0, 255, 0), QColor(0, 0, 255)};
  const QColor texts[3] = {QColor(255, 255, 0), QColor(0, 0, 0), QColor(255, 255, 0)};
  for (int i = 0; i < 3; ++i) {
    auto* s = new Swatch(panel);
    s->setObjectName(indexedName("sldColor", i));
    s->setToolTip(QString::fromLatin1(tips[i]));
    s->setAccessibleName(QString::fromLatin1(channels[i]));  // the value is its description
    s->setGeometry(toPixelRect(300, 1740.0f + 240.0f * static_cast<float>(i), 1395, 195));
    s->setColour(backs[i]);
    s->setCaptionColour(texts[i]);
    s->setCaption(QStringLiteral("0"));
    s->setFont(boldFont(s));
    connect(s, &Swatch::mouseMoved, this, [this, i, s](MouseButton held, QPoint at) {
      // Position and width are both sent in twips so that the two can be compared. The width is
      // read at each move instead of being fixed here.
      forward([&] { moveOnColourSlider(ed_, i, held, toTwips(at.x()), toTwips(s->width())); });
    });
    connect(s, &Swatch::doubleClicked, this, [this, i] { forward([&] { askChannelValue(ed_, i); }); });
    connect(s, &Swatch::activated, this, [this, i] { forward([&] { askChannelValue(ed_, i); }); });
    connect(s, &Swatch::stepped, this, [this, i](int delta) { forward([&] { stepColourSlider(ed_, i, delta); }); });
    sldColor_[i] = s;
  }
}

void MainWindow::buildBackgroundGroup(QWidget* panel) {
  struct Button {
    int index;  // of the object name
    UnderlayMode mode;
    const char* caption;
    ControlRect twips;
  };
  // Rows are in order of creation, which is also Qt's default tab order. The object names are
  // numbered differently: cmdBkg2 is Off and cmdBkg1 is Tracing Paper.
  static const Button buttons[] = {{0, UnderlayMode::picture, "On", {2160, 540, 600, 315}},
                                   {2, UnderlayMode::none, "Off", {2820, 540, 600, 315}},
                                   {1, UnderlayMode::tracingPaper, "Tracing Paper", {2160, 900, 1275, 315}}};
  for (const Button& b : buttons) {
    auto* button = new QPushButton(QString::fromLatin1(b.caption), panel);
    button->setObjectName(indexedName("cmdBkg", b.index));
    button->setGeometry(toPixelRect(b.twips));
    const UnderlayMode mode = b.mode;
    connect(button, &QPushButton::clicked, this, [this, mode] { forward([&] { setUnderlayMode(ed_, mode); }); });
  }

  // The lambda converts to the function pointer checkBox wants only while it captures nothing, so
  // it must work from its two arguments alone.
  chkAspect_ = checkBox(panel, "chkAspect", "Maintain Aspect", {1920, 1260, 1755, 255},
                        [](Editor& ed, bool on) { setKeepAspect(ed, on); });
  chkInvert_ = checkBox(panel, "chkInvert", "Invert colors if needed", {2040, 1560, 1455, 375}, setInvert);
  chkInvert_->setToolTip(QStringLiteral(
      "If a line or label has the same color as the background, the color will be shown "
      "inverted so that it will be visible.  This will not affect the color saved into the "
      "file.  Uncheck this to always show true colors."));
  label(panel, "Label7", "Background Color:", {2040, 1920, 1575, 255});
  lblBkgColor_ = new Swatch(panel);
  lblBkgColor_->setObjectName(QStringLiteral("lblBkgColor"));
  lblBkgColor_->setToolTip(QStringLiteral(
      "Click to set background of the map to the active color (underlay must be off)"));
  lblBkgColor_->setGeometry(toPixelRect(1980, 2160, 1575, 195));
  // Looping over the two signals requires them to have the same signature. The handler takes no
  // parameters, so whatever they carry is dropped.
  for (auto signal : {&Swatch::clicked, &Swatch::activated})
    connect(lblBkgColor_, signal, this, [this] { forward([&] { setBackgroundToActiveColour(ed_); }); });
}

void MainWindow::buildShowGroup(QWidget* panel) {
  chkLabels_ = checkBox(panel, "chkLabels", "Labels", {120, 2880, 855, 195}, setShowLabels);
  chkLines_ = checkBox(panel, "chkLines", "Lines", {1080, 2880, 735, 195}, setShowLines);
  auto* line1 = new QFrame(panel);
  line1->setObjectName(QStringLiteral("Line1"));
  line1->setFrameShape(QFrame::HLine);
  line1->setFrameShadow(QFrame::Sunken);
  line1->setGeometry(toPixelRect(120, 3105, 1680, 30));
  chkFlash_ = checkBox(panel, "chkFlash", "Flash selected items", {120, 3180, 1755, 195}, setFlash);

  // Layer 3 stands at the top, the base layer at the bottom.
  for (int i = 0; i < kLayerCount; ++i) {
    // Rows climb by 240 twips per layer: layer 0 is at 4140 and layer 3 at 3420, just below the
    // flash box, which ends at 3375. A fifth layer would land on that box.
    const float top = 4140.0f - 240.0f * static_cast<float>(i);
    auto* marker = new Swatch(panel);
    marker->setObjectName(indexedName("lbActiveLayer", i));
    marker->setToolTip(QStringLiteral("Set to active layer"));
    marker->setGeometry(toPixelRect(120, top, 195, 195));
    for (auto signal : {&Swatch::clicked, &Swatch::activated})
      connect(marker, signal, this,
              [this, i] { forward([&] { setActiveLayer(ed_, ed_, ed_, ed_, ed_.controls, i); }); });
    lbActiveLayer_[i] = marker;

    // The caption is read from the document now, so ed_.doc must already be usable when the panel
    // is built.
    auto* box = new WrappingCheckBox(QString::fromStdString(layerCaption(ed_.doc, i)), panel);
    box->setObjectName(indexedName("chkLayer", i));
    box->setElideMiddle(true);  // file names: keep the zone's name and the layer's number
    box->setToolTip(QStringLiteral("Layer Visibility"));
    box->setGeometry(toPixelRect(360, top, 1560, 195));
    connect(box, &QCheckBox::clicked, this, [this, i](bool checked) {
      forward([&] { setLayerVisible(ed_, ed_, ed_, ed_, ed_.controls, i, checked); });
    });
    chkLayer_[i] = box;
  }
}

void MainWindow::buildHeightGroup(QWidget* panel) {
  chkHeight_ = checkBox(panel, "chkHeight", "Height Filter", {2040, 2760, 1335, 195}, setHeightFilter);
  chkHeight_->setToolTip(QStringLiteral("Right click to set Z axis tollerance"));
  // The box reports two things. clicked, connected in checkBox, switches the filter and comes only
  // from the left button or the keyboard; mousePressed also carries the other buttons, which is
  // how a right click reaches the core. A left click therefore calls heightBoxPressed first and
  // setHeightFilter on release.
  connect(chkHeight_, &WrappingCheckBox::mousePressed, this, [this](MouseButton button, QPoint) {
    forward([&] { heightBoxPressed(ed_, button); });
  });
  chkStereo_ = checkBox(panel, "chkStereo", "Stereoscopic Mode", {2040, 2940, 1695, 255}, setStereo);
  label(panel, "Label9", "Stereo Seperation:", {2100, 3240, 1515, 255});
  sldStereo_ = slider(panel, "sldStereo", 100, "Overall stereo seperation regardless of Z-level",
                      {2040, 3480, 1695, 195});
  sldStereoZ_ = slider(panel, "sldStereoZ", 100, "Stereo seperation relative to Z-level",
                       {2040, 3720, 1695, 195});
  label(panel, "Label10", "Brightness:", {2100, 3960, 1515, 255});
  sldBrightness_ = slider(panel, "sldBrightness", 255, "Brightness", {2040, 4200, 1695, 195});
  // The next frame shows the new value; nothing else follows a slider.
  connect(sldStereo_, &QSlider::valueChanged, this, [this](int v) { setStereoSeparation(ed_, v); });
  // Unlike clicked on the check boxes, valueChanged also fires when code calls setValue, though
  // only if the number really changes. Setting a slider from the program therefore reaches its
  // setter too.
  connect(sldStereoZ_, &QSlider::valueChanged, this, [this](int v) { setStereoDepth(ed_, v); });
  connect(sldBrightness_, &QSlider::valueChanged, this, [this](int v) { setBrightness(ed_, v); });
}

void MainWindow::buildReadouts(QWidget* panel) {
  // These three captions are needed only long enough to make them bold; the panel keeps them
  // afterwards.
  for (QLabel* l : {label(panel, "Label4", "X", {180, 4500, 1095, 180}),
                    label(panel, "Label5", "Y", {1380, 4500, 1095, 180}),
                    label(panel, "Label6", "Z", {2520, 4500, 1095, 180})})
    l->setFont(boldFont(l));
  lblX_ = readout(panel, "lblX", "Current X position", {180, 4680, 1095, 255});
  lblY_ = readout(panel, "lblY", "Current Y position", {1350, 4680, 1095, 255});
  lblZ_ = readout(panel, "lblZ",
                  "Scroll mouse wheel to change current Z position.  Hold shift to go faster",
                  {2520, 4680, 1095, 255});
  // The X and Y boxes go to the point the two of them give, the one typed in and the
  // other as it reads.
  const auto goTo = [this](const std::string&) {
    // The result comes back through a local captured by reference, so forward must run the lambda
    // before it returns. Starting from false means that a call which did not run counts as
    // refused, and the text stays selected.
    bool moved = false;
    // The text passed by the filter is ignored and both boxes are read. With 120 typed in X while
    // Y reads 45, Enter in either box asks for the point 120, 45.
    forward([&] { moved = goToTypedLocation(ed_, lblX_->text().toStdString(), lblY_->text().toStdString()); });
    return moved;
  };
  const auto setZ = [this](const std::string& text) {
    bool taken = false;
    // Z stands alone, so here the filter's own text is used. The answer travels back through
    // taken, as in goTo.
    forward([&] { taken = setCurrentZFromText(ed_, text); });
    return taken;
  };
  // Handing the keys back to the map lets the box follow the core again.
  const auto giveBack = [this] { forward([&] { ed_.controls.focusMap(); }); };
  // Each box needs its own filter, because a filter reads and selects the text of the one box it
  // was given; the shared functions are simply copied into each.
  lblX_->installEventFilter(new ReadoutKeys(lblX_, goTo, giveBack));
  lblY_->installEventFilter(new ReadoutKeys(lblY_, goTo, giveBack));
  lblZ_->installEventFilter(new ReadoutKeys(lblZ_, setZ, giveBack));
  lblLoc_ = label(panel, "lblLoc", "Loc: ", {180, 5040, 3495, 255});
}

}  // namespace cartovane
