{
  "name": "JUICES",
  "components": [
    {"type": "TexturePackerSprite", "fields": {
      "spriteTexture": {"asset": "ui/juice-sheet"},
      "spriteList": [
        {"name": "juice1x1-red.png", "x": 0, "y": 0, "width": 8, "height": 8},
        {"name": "juice1x1-green.png", "x": 8, "y": 0, "width": 8, "height": 8},
        {"name": "juice1x1-blue.png", "x": 16, "y": 0, "width": 8, "height": 8},
        {"name": "juice1x1-yellow.png", "x": 24, "y": 0, "width": 8, "height": 8},
        {"name": "juice1x1-pink.png", "x": 32, "y": 0, "width": 8, "height": 8},
        {"name": "juice1x1-orange.png", "x": 40, "y": 0, "width": 8, "height": 8},
        {"name": "juice1x1-purple.png", "x": 48, "y": 0, "width": 8, "height": 8}
      ]}}
  ]
}
