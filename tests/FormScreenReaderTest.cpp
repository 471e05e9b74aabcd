// SPDX-License-Identifier: MIT
// The drawing as a screen reader hears it: how each label is lit, and only
// what a click changed sent to it.
#include <QAccessible>
#include <QAccessibleInterface>
#include <QWidget>
#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "FormFixture.h"

namespace {

// The events sent about the drawing area, as (type, child).
std::vector<std::pair<QAccessible::Event, int>>& Heard() {
    static std::vector<std::pair<QAccessible::Event, int>> heard;
    return heard;
}

void Hear(QAccessibleEvent* event) {
    if (event->object() == Form1->DrawingArea1->Widget()) Heard().emplace_back(event->type(), event->child());
}

class ScreenReaderTest : public FormTest {
protected:
    void SetUp() override {
        FormTest::SetUp();
        QAccessible::setActive(true);
        previous_ = QAccessible::installUpdateHandler(Hear);
        Heard().clear();
    }
    void TearDown() override {
        QAccessible::installUpdateHandler(previous_);
        QAccessible::setActive(false);
        FormTest::TearDown();
    }
    static QAccessibleInterface* Area() { return QAccessible::queryAccessibleInterface(Form1->DrawingArea1->Widget()); }
    // The index of label `value`, found through the map so that no other label's interface is made.
    static int IndexOf(std::int32_t value) {
        const hasse::PictureMap& map = Form1->PictureMap();
        const hasse::MapLabel* label = map.LabelOf(value);
        return label ? static_cast<int>(label - map.Labels().data()) : -1;
    }
    static QAccessibleInterface* Label(std::int32_t value) {
        const int index = IndexOf(value);
        return index < 0 ? nullptr : Area()->child(index);
    }
    static void Click(std::int32_t value, int shift) {
        const hasse::MapLabel* label = Form1->PictureMap().LabelOf(value);
        ASSERT_NE(label, nullptr) << value;
        Form1->ClickAt(label->CentreX(), label->CentreY(), shift);
    }
    // The events of one type about labels, by label value, in increasing order.
    static std::vector<std::int32_t> HeardAbout(QAccessible::Event type) {
        std::vector<std::int32_t> values;
        for (const auto& [heard, child] : Heard())
            if (heard == type && child >= 0) values.push_back(Form1->PictureMap().Labels()[child].value);
        std::sort(values.begin(), values.end());
        return values;
    }

private:
    QAccessible::UpdateHandler previous_ = nullptr;
};

TEST_F(ScreenReaderTest, EachLabelSaysHowItIsLit) {
    Form1->Edit1->SetText("360");
    Form1->Button1->Click();
    const std::string divisor = "lit as a divisor", multiple = "lit as a multiple",
                      both = "lit as a divisor and a multiple";
    struct Case {
        std::int32_t value;
        std::string lit;
    };
    auto expectLit = [](const std::vector<Case>& cases, const char* after) {
        for (const Case& c : cases) {
            QAccessibleInterface* label = Label(c.value);
            ASSERT_NE(label, nullptr) << c.value;
            EXPECT_EQ(label->text(QAccessible::Description).toStdString(), c.lit) << c.value << " after " << after;
            EXPECT_EQ(label->state().selected, !c.lit.empty()) << c.value << " after " << after;
        }
    };
    expectLit({{12, ""}, {1, ""}, {360, ""}}, "the press");
    Click(12, 0);
    expectLit({{12, both}, {6, divisor}, {1, divisor}, {24, multiple}, {360, multiple}, {5, ""}, {30, ""}}, "12");
    // The pair lights its gcd as a divisor, its lcm as a multiple, and the two chosen as both.
    Click(30, vcl::ssCtrl);
    ASSERT_EQ(Form1->Highlight(), (hasse::Highlight{12, 30}));
    expectLit({{12, both}, {30, both}, {6, divisor}, {60, multiple}, {1, ""}, {2, ""}, {360, ""}, {24, ""}},
              "12 and 30");
    Form1->ClearHighlight();
    expectLit({{12, ""}, {6, ""}, {60, ""}}, "Esc");
}

// A light or a clear is told once, not once per label it lights: one
// selection event, and the focused label, which a reader voices, described
// anew when its light changed.
TEST_F(ScreenReaderTest, AClickIsToldOnceAndDescribesAnewOnlyTheFocusedLabel) {
    Form1->Edit1->SetText("360");
    Form1->Button1->Click();
    // A screen reader has asked for these labels.
    for (const std::int32_t value : {2, 6, 5, 12, 30}) ASSERT_NE(Label(value), nullptr);
    Heard().clear();
    Click(12, 0);
    EXPECT_EQ(HeardAbout(QAccessible::DescriptionChanged), (std::vector<std::int32_t>{12}))
        << "12, clicked, has the focus; 2 and 6, lit too, say so when asked";
    EXPECT_EQ(std::count(Heard().begin(), Heard().end(), std::make_pair(QAccessible::SelectionWithin, -1)), 1);
    Heard().clear();
    Click(30, vcl::ssCtrl);
    EXPECT_EQ(HeardAbout(QAccessible::DescriptionChanged), (std::vector<std::int32_t>{30}));
    EXPECT_EQ(std::count(Heard().begin(), Heard().end(), std::make_pair(QAccessible::SelectionWithin, -1)), 1);
    // The pair's two names now tell its gcd and lcm.
    EXPECT_EQ(HeardAbout(QAccessible::NameChanged), (std::vector<std::int32_t>{12, 30}));
    EXPECT_NE(Label(12)->text(QAccessible::Name).toStdString().find("gcd(12, 30) = 6"), std::string::npos);
    Heard().clear();
    Form1->ClearHighlight();
    EXPECT_EQ(HeardAbout(QAccessible::DescriptionChanged), (std::vector<std::int32_t>{30}));
    // Cleared, the two names are told again, without the gcd and lcm.
    EXPECT_EQ(HeardAbout(QAccessible::NameChanged), (std::vector<std::int32_t>{12, 30}));
    EXPECT_EQ(Label(30)->text(QAccessible::Name).toStdString().find("gcd"), std::string::npos);
    for (const auto& [type, child] : Heard()) EXPECT_NE(type, QAccessible::ObjectReorder) << "a click keeps the labels";
}

}  // namespace
