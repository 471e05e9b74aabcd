// SPDX-License-Identifier: MIT
#pragma once
// The main window: an input box for N, six display buttons and the screen
// colour button. Each display rebuilds the divisor levels of N and draws them
// on the left six-sevenths of the window.

#include <QCoreApplication>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "Hasse/FormKeys.h"
#include "diagram/Display.h"
#include "diagram/Highlight.h"
#include "diagram/Picture.h"
#include "diagram/PictureMap.h"
#include "explore/Explorer.h"
#include "lattice/DivisorLevels.h"
#include "vcl/Dialogs.h"
#include "vcl/DrawingArea.h"
#include "vcl/Forms.h"
#include "vcl/Menus.h"
#include "vcl/StdCtrls.h"

class TForm1 : public vcl::TForm {
    // The form's words are translated in its own context, "TForm1" (its T()).
    Q_DECLARE_TR_FUNCTIONS(TForm1)

public:
    // A button per display, then 画面色設定.
    static constexpr int kButtonCount = hasse::kDisplayCount + 1;

    TForm1();

    vcl::TEdit* Edit1;
    vcl::TButton* Button1;
    vcl::TButton* Button2;
    vcl::TButton* Button3;
    vcl::TButton* Button4;
    vcl::TButton* Button5;
    vcl::TButton* Button6;
    vcl::TButton* Button7;
    vcl::TColorDialog* ColorDialog1;
    // Over the drawing area: hover, clicks, zoom and pan.
    vcl::TDrawingArea* DrawingArea1;
    // The drawing area's menu: "Save picture as…" (Ctrl+S), "Copy picture"
    // (Ctrl+C) and "Whole drawing" (Ctrl+9).
    vcl::TPopupMenu* PopupMenu1;
    vcl::TMenuItem* SavePictureAs1;
    vcl::TMenuItem* CopyPicture1;
    vcl::TMenuItem* WholeDrawing1;
    vcl::TSaveDialog* SaveDialog1;

    void Button1Click(vcl::TObject* Sender);
    void FormCreate(vcl::TObject* Sender);
    void Button2Click(vcl::TObject* Sender);
    void Button7Click(vcl::TObject* Sender);
    void Button3Click(vcl::TObject* Sender);
    void Button4Click(vcl::TObject* Sender);
    void Button5Click(vcl::TObject* Sender);
    void Button6Click(vcl::TObject* Sender);
    void FormResize(vcl::TObject* Sender);
    // Enter in Edit1 presses the display last pressed, Display 1 before any.
    void Edit1Return(vcl::TObject* Sender);
    void SavePictureAs1Click(vcl::TObject* Sender);
    void CopyPicture1Click(vcl::TObject* Sender);
    void WholeDrawing1Click(vcl::TObject* Sender);
    void FormContextPopup(vcl::TObject* Sender, vcl::TPoint MousePos, bool& Handled);

    // Writes what the window shows (the last display of the last good N, at
    // the drawing area's size and zoom, with its highlight, on the screen
    // colour) to `fileName`, in the format its extension names. Written whole
    // or not at all; a failure raises an Exception naming the file and the reason.
    void SavePicture(const std::string& fileName);

    // The levels of the last good entry; a bad entry leaves them as they were.
    const hasse::DivisorLevels& Levels() const { return picture_.Levels(); }
    vcl::TColor GetScreenColor() const { return ScreenColor; }
    int LastDisplay() const { return lastDisplay_; }
    // Button1 to Button7, in that order.
    std::array<vcl::TButton*, kButtonCount> Buttons() const;

    // The map of the picture on screen (empty when there is none), and what is lit in it.
    const hasse::PictureMap& PictureMap() const { return Map(); }
    const hasse::Highlight& Highlight() const { return picture_.highlight; }
    // Zoom factor of the drawing area, 1 to 32; 1 in the whole drawing.
    double Zoom() const;
    void ZoomIn();
    void ZoomOut();
    void ZoomReset();
    // Everything the display drew, what falls outside the drawing area too,
    // scaled down to fit it; a zoom key, Ctrl+0 or a new press leaves it.
    void ShowWholeDrawing();
    bool WholeDrawingShown() const;
    // The tooltip of the label at a picture point, empty off the labels.
    std::string HintAt(int x, int y) const;
    // What a click at a picture point does: chooses, adds (ssCtrl, ssShift) or clears.
    void ClickAt(int x, int y, int shift);
    void ClearHighlight();
    // The label with the keyboard's focus (0 for none), and setting it; the
    // zoomed view scrolls to keep it in sight.
    std::int32_t FocusedLabel() const { return explorer_.Focus(); }
    void SetFocusedLabel(std::int32_t value);
    // A key pressed in the drawing: arrows walk the labels, Space or Enter
    // chooses the focused one (with ssShift as the second). True when used.
    bool DrawingKey(vcl::TAreaKey key, int shift);

private:
    // The menu items' captions and shortcuts and the form's other shortcuts,
    // from the table of keys (Hasse/FormKeys.h).
    void BindKeys();
    vcl::TMenuItem* MenuItemOf(hasse::FormCommand command) const;
    // The save dialog's title and its choices of format.
    void SetUpSaveDialog();
    // Reads N from Edit1 and rebuilds the levels; a bad entry throws
    // EConvertError before anything has changed.
    std::int32_t BuildLevelsFromEntry();
    void PressDisplay(int display);
    // Draws the picture of the last press anew, at the current zoom and with
    // the current highlight, and keeps its map.
    void DrawPicture();
    // Tells screen readers what the last drawing changed: other labels, or what is lit.
    void TellScreenReaders();
    // Label `index` as screen readers see it: its place and how it is lit.
    vcl::TDrawingArea::TAccessibleItem AccessibleItem(int index) const;
    // Forgets the picture (a resize or a colour change has wiped it).
    void DropPicture();
    // The picture the window shows, at the drawing area's size and zoom and
    // on the screen colour; only while there is one.
    const hasse::Picture& ShownPicture();
    // The exploration model, told the drawing area's size and view as they are now.
    hasse::Explorer& Explore();
    // The map of another zoom step, laid out without painting.
    hasse::PictureMap LayoutAt(int step);
    // Shows what an input changed (hasse::Explorer::Change): the picture drawn
    // anew, the view scrolled, the focus ring moved.
    void ShowChange(unsigned change);
    // A zoom input given to the model: shown, and the new zoom flashed, when the zoom changed.
    void ZoomWith(const std::function<unsigned(hasse::Explorer&)>& input);
    // Ctrl + wheel at a picture point.
    void ZoomAt(int steps, int x, int y);
    const hasse::PictureMap& Map() const { return explorer_.Map(); }
    // Another N is pressed: the labels measured and painted for the last one are forgotten.
    void ForgetLabels();
    // A large picture went (another N, back to 1x): the allocator gives its memory back to the system.
    static void GiveMemoryBack();
    // W, the width of the drawing area: six sevenths of the form's outer width,
    // the rest is the column of controls.
    int DrawingAreaWidth() const;

    vcl::TEdit edit1_;
    vcl::TButton button1_, button2_, button3_, button4_, button5_, button6_, button7_;
    vcl::TColorDialog colorDialog1_;
    vcl::TDrawingArea drawingArea1_;
    vcl::TPopupMenu popupMenu1_;
    vcl::TMenuItem savePictureAs1_, copyPicture1_, wholeDrawing1_;
    vcl::TSaveDialog saveDialog1_;
    vcl::TColor ScreenColor = vcl::clRed;
    int lastDisplay_ = 1;
    // The last press: its display, N and levels (kept when a bad entry or a
    // resize drops the picture), what is lit, and the pen the canvas held
    // before it, in which every redraw outlines the frame too.
    hasse::Picture picture_;
    bool havePicture_ = false;
    // Whether the map is of the picture at 1x, whose extent the whole drawing has.
    bool mapOfPlain_ = false;
    // The labels and the highlight screen readers were last told of.
    std::vector<std::int32_t> toldLabels_;
    hasse::Highlight toldHighlight_;
    // The words of a label's tooltip and accessible name, in the user's language.
    hasse::DivisorTipWords tipWords_;
    // Measures the text of the passes that paint nothing: the whole drawing's
    // extent, another zoom step's layout.
    vcl::TQtCanvas wholeMeasure_;
    // What is lit, the focus, the zoom and the view, and what input does to them.
    hasse::Explorer explorer_{[this](int step) { return LayoutAt(step); }};
    // The focus ring on the focused label, and screen readers told it.
    void ShowFocus(bool tell = false);
};

extern TForm1* Form1;
