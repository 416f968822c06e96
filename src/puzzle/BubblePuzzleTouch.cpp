#include "puzzle/BubblePuzzle.h"

bool BubblePuzzle::CONTROL_T::OnTouchBegin(int, engine::Vector2) { return false; }
void BubblePuzzle::CONTROL_T::OnTouchMove(int, engine::Vector2) {}
void BubblePuzzle::CONTROL_T::OnTouchEnd(int, engine::Vector2) {}

void BubblePuzzle::BubbleControlInit() {}
void BubblePuzzle::ConstraitTouchBoard() {}
void BubblePuzzle::MouseTouch() {}
void BubblePuzzle::SetShooterDirection(engine::Vector3, engine::Vector3) {}
void BubblePuzzle::DirectionMove() {}
void BubblePuzzle::DirectionActive(bool) {}
void BubblePuzzle::ExcludeParkSetShooterState(ShooterState state) {
    if (mShooterState != ShooterState::Park) mShooterState = state;
}
