{
  "name": "GOODS",
  "components": [
    {"type": "TexturePackerSprite", "fields": {
      "spriteTexture": {"asset": "ui/demo-sheet"},
      "spriteList": [
        {"name": "juicer-orange", "x": 0, "y": 0, "width": 8, "height": 8},
        {"name": "juicer-apple", "x": 8, "y": 0, "width": 8, "height": 8},
        {"name": "juicer-empty", "x": 16, "y": 0, "width": 8, "height": 8}
      ]}}
  ]
}
