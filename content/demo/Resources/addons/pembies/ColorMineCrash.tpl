{
  "components": [{"type": "ColorMineCrashHandler"}]
}
