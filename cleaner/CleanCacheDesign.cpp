// The cache cleaner's design: controls, places, sizes and texts, in the order they are
// created, with their places in the tab order.

#include "cleaner/CleanCache.h"

#include <string>

namespace {

template <class T>
T *Place(TForm3 *form, const char *name, int left, int top, int width, int height) {
    auto *c = new T(form);
    c->Name = name;
    c->SetBounds(left, top, width, height);
    c->SetParent(form);
    return c;
}

} // namespace

void TForm3::LoadDesign() {
    Name = "Form3";
    SetCaption("清理缓存");
    BorderStyle = TBorderStyle::bsDialog;
    Position = TPosition::poDesigned;
    DesignVisible = false;
    SetColor(clBtnFace);
    // Tahoma at a character height of 16 pixels, whatever the screen's density.
    SetFont(TFont{"Tahoma", -16, clWindowText});
    // The client area; the desktop draws the dialog frame around it.
    SetBounds(0, 0, 330, 337);

    Label1 = Place<TLabel>(this, "Label1", 23, 76, 288, 38);
    Label1->Font = Font();
    Label1->WordWrap = true;
    Label1->SetCaption("该操作会删除缓存中所有的文件和状态，是否继续清理缓存？");

    Label2 = Place<TLabel>(this, "Label2", 23, 120, 222, 19);
    Label2->Font = Font();
    Label2->WordWrap = true;
    Label2->SetCaption("若继续，在输入框中输入\"YES\":");

    CheckBox2 = Place<TCheckBox>(this, "CheckBox2", 184, 32, 137, 17);
    CheckBox2->SetCaption("清理Flash缓存");
    CheckBox2->SetChecked(true);
    CheckBox2->SetTabOrder(0);

    CheckBox1 = Place<TCheckBox>(this, "CheckBox1", 23, 32, 145, 17);
    CheckBox1->SetCaption("清理浏览器缓存");
    CheckBox1->SetTabOrder(1);

    Edit1 = Place<TEdit>(this, "Edit1", 24, 160, 161, 27);
    Edit1->SetTabOrder(2);
    Edit1->OnChange = [this](TObject *s) { Edit1Change(s); };

    Button1 = Place<TButton>(this, "Button1", 191, 156, 120, 35);
    Button1->SetCaption("清理缓存");
    Button1->SetEnabled(false);
    Button1->SetTabOrder(3);
    Button1->OnClick = [this](TObject *s) { Button1Click(s); };

    ListBox1 = Place<TListBox>(this, "ListBox1", 24, 203, 287, 106);
    ListBox1->SetItemHeight(19);
    ListBox1->SetTabOrder(4);

    OnCloseQuery = [this](TObject *s, bool &canClose) { FormCloseQuery(s, canClose); };
}
