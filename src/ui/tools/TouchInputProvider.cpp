#include "ui/tools/TouchInputProvider.h"

// Stand-in bodies; the touch dispatcher fills them.

ITouchEvent::~ITouchEvent() { TouchInputProvider::UnregisterTouch(this); }

void TouchInputProvider::Init() {}

void TouchInputProvider::RegisterTouch(ITouchEvent*) {}

void TouchInputProvider::UnregisterTouch(ITouchEvent*) {}

void TouchInputProvider::Update() {}
