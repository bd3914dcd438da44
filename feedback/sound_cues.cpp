// Sound cues: short sounds that answer the child's actions.
#include "app/main_window.h"

#include "settings/options_window.h"
#include "ui/application.h"

namespace tg {

bool TForm1::soundOn()
{
    return optionsWindow().get<ui::RadioButton>("rbSoundOn").checked();
}

void TForm1::playCue(const std::string& prefix, int variants, bool afterSpeech)
{
    // With sound off no random number is drawn, so the deals stay as they would be.
    if (!soundOn())
        return;
    const std::string name = prefix + std::to_string(app().random().below(variants) + 1);
    if (afterSpeech)
        sound_.playAfterSpeech(name);
    else
        sound_.play(name);
}

void TForm1::playClickSound()
{
    playCue("CLICK", 3);
}

void TForm1::playMatchSound()
{
    playCue("SMATCH", 2, true);
}

void TForm1::playMissSound()
{
    playCue("NO", 6, true);
}

void TForm1::playPickSound()
{
    playCue("PICK", 2);
}

} // namespace tg
