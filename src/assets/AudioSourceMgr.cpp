#include "assets/AudioSourceMgr.h"

void AudioSourceMgr::Init() {}
void AudioSourceMgr::Clear() {}
void AudioSourceMgr::Release() {}
