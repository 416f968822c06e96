{
  "components": [{"type": "FireflyAIHandler"}],
  "children": [
    {"name": "FIREFLY", "position": [0, 12, 0], "components": [{"type": "UiSprite", "fields": {"atlas": {"asset": "ui/creature-firefly"}, "spriteName": "idle-0", "width": 64, "height": 64, "depth": 1}}, {"type": "UiSpriteAnimation", "fields": {"namePrefix": "idle-", "framesPerSecond": 4, "loop": true}}],
     "children": [
      {"name": "eye", "position": [0, 6, 0], "components": [{"type": "UiSprite", "fields": {"atlas": {"asset": "ui/creature-firefly"}, "spriteName": "eye-0", "width": 20, "height": 12, "depth": 2}}, {"type": "UiSpriteAnimation", "fields": {"namePrefix": "eye-", "framesPerSecond": 8, "loop": false}}]},
      {"name": "Glow", "components": [{"type": "WimbLazyTexture", "fields": {"fileUri": "ui/demo-sheet", "width": 80, "height": 80, "depth": 3}}]}
     ]},
    {"name": "LifeBar", "position": [0, -30, 0], "components": [{"type": "UiProgressBar", "fields": {"value": 1, "backgroundWidget": {"ref": "LifeBar/BG"}, "foregroundWidget": {"ref": "LifeBar/FG"}}}],
     "children": [
      {"name": "BG", "components": [{"type": "UiSprite", "fields": {"atlas": {"asset": "ui/creature-firefly"}, "spriteName": "bar-back", "width": 40, "height": 6, "depth": 2}}]},
      {"name": "FG", "components": [{"type": "UiSprite", "fields": {"atlas": {"asset": "ui/creature-firefly"}, "spriteName": "bar-fill", "width": 40, "height": 6, "depth": 3}}]}
     ]}
  ]
}
