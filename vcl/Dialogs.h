// SPDX-License-Identifier: MIT
#pragma once
// The system dialogs a form opens: colour and save.

#include <string>

#include "vcl/Forms.h"

namespace vcl {

// The system colour dialog. It opens with its own Color: black at first, then
// the colour last confirmed in it.
class TColorDialog : public TObject {
public:
    explicit TColorDialog(TForm& owner);
    bool Execute();
    TColor Color = clBlack;

private:
    TForm& owner_;
};

// The system save dialog. Filter is "Description|*.ext|Description|*.ext...";
// FilterIndex (from 1) is the one chosen; FileName the file, set before to propose one.
class TSaveDialog : public TObject {
public:
    explicit TSaveDialog(TForm& owner);
    bool Execute();
    std::string Filter;
    int FilterIndex = 1;
    std::string FileName;
    std::string Title;

private:
    TForm& owner_;
};

}  // namespace vcl
