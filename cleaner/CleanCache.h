#pragma once
// The cache-cleaner dialog: deletes the browser's cached data (cookies kept) and the old
// plug-in's store once the player has typed YES.

#include "platform/CheckBox.h"
#include "platform/Forms.h"
#include "platform/ListBox.h"
#include "platform/StdCtrls.h"

class TForm3 : public TForm {
public:
    explicit TForm3(TComponent *Owner);

    TLabel *Label1 = nullptr;
    TLabel *Label2 = nullptr;
    TCheckBox *CheckBox2 = nullptr;
    TCheckBox *CheckBox1 = nullptr;
    TEdit *Edit1 = nullptr;
    TButton *Button1 = nullptr;
    TListBox *ListBox1 = nullptr;

    void Edit1Change(TObject *Sender);
    void Button1Click(TObject *Sender);
    void ClearUrlCache();

    // True while a clean runs.
    bool Cleaning() const { return FCleaning; }

private:
    void LoadDesign();
    void FormCloseQuery(TObject *Sender, bool &CanClose);
    bool FCleaning = false;
};

extern TForm3 *Form3;
