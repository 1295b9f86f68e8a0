#include "cleaner/CleanCache.h"

#include "cleaner/CacheRules.h"
#include "cleaner/FlashCache.h"
#include "platform/HomeFolder.h"
#include "platform/UrlCache.h"

TForm3 *Form3 = nullptr;

TForm3::TForm3(TComponent *Owner) : TForm(Owner) {
    LoadDesign();
}

void TForm3::Edit1Change(TObject *) {
    const bool open = YesGate(Edit1->Text());
    // The click is likely to follow: the store may start looking through its entries now, so
    // that the clean itself only has to delete them.
    if (open && !Button1->Enabled())
        UrlCache().PrepareEnumeration();
    Button1->SetEnabled(open);
}

void TForm3::Button1Click(TObject *) {
    if (!YesGate(Edit1->Text()))
        return;
    // The engine's store answers through the event loop, so a second click or the close box
    // can arrive while the walk waits for it: neither may start another clean or close the
    // dialog half-way.
    if (FCleaning)
        return;
    struct Busy {
        TForm3 *form;
        explicit Busy(TForm3 *f) : form(f) {
            form->FCleaning = true;
            form->SetCursor(crHourGlass);
        }
        ~Busy() {
            form->SetCursor(crDefault);
            form->FCleaning = false;
        }
    } busy(this);

    // The ticks as they were at the click decide, whatever happens to them meanwhile.
    const bool browser = CheckBox1->Checked();
    const bool flash = CheckBox2->Checked();
    if (browser) {
        ClearUrlCache();
        ListBox1->Items->Add("浏览器缓存清理成功！");
    }
    if (flash) {
        // Nothing reports how this went: a store that is missing or cannot be emptied is
        // simply left, and the line follows anyway.
        // Windows keeps the store under the roaming application data; Linux has no such folder.
        if (const auto roaming = RoamingDataFolder(); !roaming.empty())
            ClearFlashStoreFolders(RoamingFlashStoreFolders(roaming));
        else
            ClearFlashStores(UserHomeFolder());
        ListBox1->Items->Add("Flash缓存清理成功！");
    }
}

void TForm3::ClearUrlCache() {
    WalkUrlCache(UrlCache());
}

void TForm3::FormCloseQuery(TObject *, bool &CanClose) {
    CanClose = !FCleaning;
}
