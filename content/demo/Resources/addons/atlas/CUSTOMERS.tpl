{
  "name": "CUSTOMERS",
  "components": [
    {"type": "TexturePackerSprite", "fields": {
      "spriteTexture": {"asset": "ui/demo-sheet"},
      "spriteList": [
        {"name": "h31001-a", "x": 48, "y": 0, "width": 8, "height": 8},
        {"name": "h31001-b", "x": 56, "y": 8, "width": 8, "height": 8}
      ]}}
  ]
}
