{
  "components": [{"type": "LadybugCrashHandler"}]
}
