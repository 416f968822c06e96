{
  "components": [{"type": "WormAIHandler"}],
  "children": [
    {"name": "WORM", "position": [0, 12, 0], "components": [{"type": "UiSprite", "fields": {"atlas": {"asset": "ui/creature-worm"}, "spriteName": "idle-0", "width": 64, "height": 64, "depth": 1}}, {"type": "UiSpriteAnimation", "fields": {"namePrefix": "idle-", "framesPerSecond": 4, "loop": true}}]},
    {"name": "LifeBar", "position": [0, -30, 0], "components": [{"type": "UiProgressBar", "fields": {"value": 1, "backgroundWidget": {"ref": "LifeBar/BG"}, "foregroundWidget": {"ref": "LifeBar/FG"}}}],
     "children": [
      {"name": "BG", "components": [{"type": "UiSprite", "fields": {"atlas": {"asset": "ui/creature-worm"}, "spriteName": "bar-back", "width": 40, "height": 6, "depth": 2}}]},
      {"name": "FG", "components": [{"type": "UiSprite", "fields": {"atlas": {"asset": "ui/creature-worm"}, "spriteName": "bar-fill", "width": 40, "height": 6, "depth": 3}}]}
     ]}
  ]
}
