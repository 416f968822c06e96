{
  "name": "DEMO",
  "components": [
    {"type": "TexturePackerSprite", "fields": {
      "spriteTexture": {"asset": "ui/demo-sheet"},
      "spriteList": [
        {"name": "star", "x": 0, "y": 0, "width": 8, "height": 8},
        {"name": "ring", "x": 8, "y": 0, "width": 8, "height": 8},
        {"name": "star", "x": 48, "y": 0, "width": 8, "height": 8}
      ]}}
  ]
}
