// SPDX-License-Identifier: MIT
#include "vcl/Dialogs.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QStringList>

#include "vcl/QtCanvas.h"

namespace {

// The file dialog's type column says "Folder", "Drive" or "Unknown" in a
// context Qt 6.4's own Japanese catalogue lacks; the program's catalogue
// carries them, and lupdate reads them here.
struct QtWord {
    const char* source;
    const char* comment;
};
// Nothing reads this array: it exists so lupdate finds these words. QT_TRANSLATE_NOOP3 yields a
// {source, comment} pair, which fits QtWord as the other entries do.
[[maybe_unused]] constexpr QtWord kWordsQtLacks[] = {
    QT_TRANSLATE_NOOP3("QAbstractFileIconProvider", "Folder", "All other platforms"),
    {QT_TRANSLATE_NOOP("QAbstractFileIconProvider", "Drive"), ""},
    {QT_TRANSLATE_NOOP("QAbstractFileIconProvider", "Unknown"), ""},
};

}  // namespace

namespace vcl {

TColorDialog::TColorDialog(TForm& owner) : owner_(owner) {}

bool TColorDialog::Execute() {
    // Opens at the current Color, with the owner's window as parent.
    QColorDialog dialog(ToQColor(Color), owner_.Window());
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted) return false;
    const QColor chosen = dialog.selectedColor();
    // Only red, green and blue are kept; any alpha the dialog returns is dropped.
    Color = RGB(chosen.red(), chosen.green(), chosen.blue());
    return true;
}

TSaveDialog::TSaveDialog(TForm& owner) : owner_(owner) {}

bool TSaveDialog::Execute() {
    QFileDialog dialog(owner_.Window(), QString::fromStdString(Title));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    QStringList filters;
    // Filter is read in pairs, for example "PNG|*.png|SVG|*.svg" gives "PNG (*.png)" and "SVG
    // (*.svg)"; a trailing unpaired part is ignored.
    const QStringList parts = QString::fromStdString(Filter).split('|');
    for (int i = 0; i + 1 < parts.size(); i += 2) filters << parts[i] + " (" + parts[i + 1] + ")";
    dialog.setNameFilters(filters);
    // An out-of-range FilterIndex leaves Qt's default filter selected.
    if (FilterIndex >= 1 && FilterIndex <= filters.size()) dialog.selectNameFilter(filters[FilterIndex - 1]);
    if (!FileName.empty()) dialog.selectFile(QString::fromStdString(FileName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    FileName = dialog.selectedFiles().front().toStdString();
    // indexOf returns -1 when the chosen filter is not in the list, which makes FilterIndex 0.
    FilterIndex = static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1;
    return true;
}

}  // namespace vcl
