// SPDX-License-Identifier: MIT
#pragma once
// The standard controls: the input box and the push button.

#include <string>

#include "vcl/Forms.h"

namespace vcl {

class TEdit : public TControl {
public:
    explicit TEdit(TForm& owner);
    std::string Text() const;
    void SetText(const std::string& text);
    // Enter (Return or the keypad's Enter) pressed in the box.
    TNotifyEvent OnReturn;
};

class TButton : public TControl {
public:
    explicit TButton(TForm& owner);
    std::string Caption() const;
    void SetCaption(const std::string& caption);
    // Presses the button as a click would: OnClick runs, its errors reported.
    void Click();
    TNotifyEvent OnClick;
};

}  // namespace vcl
