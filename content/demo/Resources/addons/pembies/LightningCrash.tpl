{
  "components": [{"type": "LightningCrashHandler"}]
}
