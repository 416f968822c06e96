{
  "components": [{"type": "IceCubeCrashHandler"}]
}
