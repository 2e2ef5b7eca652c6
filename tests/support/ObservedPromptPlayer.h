#pragma once
// The program's WAV prompt player with what a test observes of it: which
// prompts it loaded, whether one is sounding and how much of it has played.
#include "ui/WavPromptPlayer.h"

class ObservedPromptPlayer : public WavPromptPlayer {
public:
    using WavPromptPlayer::hasSound;
    using WavPromptPlayer::isPlaying;
    using WavPromptPlayer::playedMicroseconds;
    using WavPromptPlayer::WavPromptPlayer;
};
