{
  "components": [{"type": "WaterBombPangHandler"}]
}
