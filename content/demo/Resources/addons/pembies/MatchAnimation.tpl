{
  "components": [{"type": "MatchAnimationHandler"}]
}
