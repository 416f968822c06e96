{
  "components": [{"type": "ColorBottleCrashHandler"}]
}
