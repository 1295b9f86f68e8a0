#include "cleaner/CleanCache.h"

TForm3 *Form3 = nullptr;

TForm3::TForm3(TComponent *Owner) : TForm(Owner) {
    LoadDesign();
}

void TForm3::LoadDesign() {
    Name = "Form3";
    SetCaption("清理缓存");
    BorderStyle = TBorderStyle::bsDialog;
    DesignVisible = false;
    SetBounds(0, 0, 330, 337);
}
