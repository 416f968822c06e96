{
  "components": [{"type": "SpikeSleepyHandler", "fields": {"playOnAwake": false, "ScaleOnAwake": false}}],
  "children": [
    {"name": "BBL", "components": [{"type": "UiSprite", "fields": {"atlas": {"asset": "ui/puzzle"}, "spriteName": "BBL-SPIKE-AWAKE", "width": 32, "height": 32, "depth": 11}}]},
    {"name": "BScale", "children": [
      {"name": "blink", "components": [{"type": "UiSprite", "fields": {"atlas": {"asset": "ui/puzzle"}, "spriteName": "eye_0", "width": 20, "height": 8, "depth": 13}}, {"type": "UiSpriteAnimation", "fields": {"namePrefix": "eye_", "framesPerSecond": 8, "loop": false}}]}
    ]}
  ]
}
