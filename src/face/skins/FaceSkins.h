#pragma once
// The ten skins of the skinned face (skin numbers 0 to 9): for every panel and every key the
// colours, gradient, bevel, caption and caption font that the painter draws with, and for the
// picture skins 3 to 9 a panel picture from the skin folder.
//
// Each panel has one entry routine. It takes the skin number (left unchanged) and runs that
// skin's definition: 1 to 9 their own, any other number skin 0's. A definition only fills the
// panel's records and picture holders (and hides the keys its panel hides); the next paint shows
// it. The face engine's ApplyFaceSkin runs them in its fixed order.
#include <cstdint>

void SkinPanel_Bar(int16_t& skin);
void SkinPanel_F0(int16_t& skin);
void SkinKeypad_Bin(int16_t& skin);
void SkinKeypad_Oct(int16_t& skin);
void SkinKeypad_Dec(int16_t& skin);
void SkinKeypad_Hex(int16_t& skin);
void SkinKeypad_Time(int16_t& skin);
void SkinPanel_Memory(int16_t& skin);
void SkinPanel_F3Top(int16_t& skin);
void SkinPanel_F3Middle(int16_t& skin);
void SkinPanel_F3Bottom(int16_t& skin);
void SkinPanel_F4Angle(int16_t& skin);
void SkinPanel_F4Top(int16_t& skin);
void SkinPanel_F4Middle(int16_t& skin);
void SkinPanel_F4Bottom(int16_t& skin);

// The definition a skin number runs: the number itself for 1 to 9, otherwise 0.
int16_t SkinDefinitionOf(int16_t skin);

// Gives the face engine these routines as the skins of its panels.
void InstallFaceSkins();
