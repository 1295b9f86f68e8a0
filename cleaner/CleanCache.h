#pragma once
// The cache-cleaner dialog: deletes the browser's cached data (cookies kept) and the old
// plug-in's store once the player has typed YES.

#include "platform/Forms.h"

class TForm3 : public TForm {
public:
    explicit TForm3(TComponent *Owner);

private:
    void LoadDesign();
};

extern TForm3 *Form3;
