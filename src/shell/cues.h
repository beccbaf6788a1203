// The indices of the services object's clips and effects, named by what each one is. Scene files
// and GameManager address them by index (the game-manager prefab's audioClip, taskSound and
// paricleSystem lists); game code says which one it means by these names instead.
#pragma once

namespace tl {

// Effect sounds: GameManager.OneShotSound(i), clips fx/NN of audioClip.
namespace sfx {
constexpr int Chime = 0;        // a soft all-purpose notice
constexpr int Scissors = 1;     // two soft snips a second (looped while the blades move)
constexpr int Saw = 2;          // four rasps and the end coming off a stick
constexpr int Bloop = 3;        // a tool tapped, a drop landing in liquid
constexpr int BubblePop = 4;    // a tiny bright plip
constexpr int Pop = 5;          // a button press, an object picked up
constexpr int DroneWhirr = 6;   // the flying drone (looped)
constexpr int MotorWhirr = 7;   // a small motor spinning up and down
constexpr int Rattle = 8;       // salt or soda shaken out of its box
constexpr int Zap = 9;          // a small electric spark
constexpr int Fanfare = 10;     // ta-da
constexpr int Pouring = 11;     // a stream with bubbles (looped while liquid or air flows)
constexpr int Plonk = 12;       // an object set down in its place
constexpr int Whoosh = 13;      // an item flies onto the table and lands
constexpr int Click = 14;       // something clicks into place
constexpr int Ding = 15;        // one more piece done
constexpr int TwoNotes = 16;    // a small success
constexpr int Arpeggio = 17;    // a part of the experiment is finished
constexpr int Twinkle = 18;     // an item arrives with a sparkle
constexpr int Squish = 19;      // glue or a sticky sweet pressed on
constexpr int Drill = 20;       // a toy drill turning (looped while it drills)
constexpr int Tape = 21;        // sticky tape pulled off the roll
constexpr int Lighter = 22;     // a candle lit
constexpr int Typing = 23;      // narration typing (looped while a line types)
constexpr int CandlesOut = 24;  // a flame puffed out
constexpr int Wheee = 25;       // a balloon zooming off
constexpr int Bonk = 26;        // the race car bumps into an obstacle
constexpr int EnginePurr = 27;  // the race (looped while racing)
constexpr int kCount = 28;
}  // namespace sfx

// Loops: GameManager.AudioSourceLoop(i, on) (first loop channel) and AudioFireLoop(i, on)
// (second); the clip list is the effect sounds'. A channel is stopped whatever index is given.
namespace loop {
constexpr int Scissors = sfx::Scissors;
constexpr int DroneWhirr = sfx::DroneWhirr;
constexpr int Pouring = sfx::Pouring;
constexpr int Drill = sfx::Drill;
constexpr int Typing = sfx::Typing;
constexpr int EnginePurr = sfx::EnginePurr;
constexpr int Stop = 0;  // the index the scene changes stop both channels with
}  // namespace loop

// Task sounds: GameManager.TaskSound(i), the spoken praise and prompts task/NN of taskSound.
namespace task {
constexpr int WellDone = 0;    // "Well done!"
constexpr int GreatJob = 1;    // "Great job!"
constexpr int Awesome = 2;     // "Awesome!"
constexpr int Super = 3;       // "Super!"
constexpr int GoodWork = 4;    // "Good work!"
constexpr int LetsStart = 5;   // "Let's start! Tap the button."
constexpr int NiceOne = 6;     // "Nice one!"
constexpr int YouDidIt = 7;    // "You did it!"
constexpr int Perfect = 8;     // "Perfect!"
constexpr int KeepGoing = 9;   // "Keep going!"
constexpr int VeryGood = 10;   // "Very good!"
constexpr int Fantastic = 11;  // "Fantastic!"
constexpr int Brilliant = 12;  // "Brilliant!"
constexpr int DragIt = 13;     // "Now drag it to the table!"
constexpr int WowLook = 14;    // "Wow, look at that!"
constexpr int kCount = 15;
}  // namespace task

// Particle effects: GameManager.Particles(i, x, y), the presets of paricleSystem.
namespace fx {
constexpr int Bubbles = 0;
constexpr int Fizz = 1;
constexpr int TapStars = 2;
constexpr int TapDots = 3;
constexpr int ColaFoam = 4;
constexpr int Eruption = 5;
constexpr int Sparkle = 6;
constexpr int SteamPuff = 7;
constexpr int BulbSparks = 8;
constexpr int Confetti = 9;
constexpr int kCount = 10;
}  // namespace fx

}  // namespace tl
