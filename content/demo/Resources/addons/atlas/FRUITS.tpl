{
  "name": "FRUITS",
  "components": [
    {"type": "TexturePackerSprite", "fields": {
      "spriteTexture": {"asset": "ui/juice-sheet"},
      "spriteList": [
        {"name": "piece-red-00.png", "x": 0, "y": 0, "width": 8, "height": 8},
        {"name": "piece-red-01.png", "x": 8, "y": 0, "width": 8, "height": 8},
        {"name": "piece-red-02.png", "x": 16, "y": 0, "width": 8, "height": 8},
        {"name": "piece-red-03.png", "x": 24, "y": 0, "width": 8, "height": 8},
        {"name": "piece-red-04.png", "x": 32, "y": 0, "width": 8, "height": 8},
        {"name": "piece-green-00.png", "x": 40, "y": 0, "width": 8, "height": 8},
        {"name": "piece-green-01.png", "x": 48, "y": 0, "width": 8, "height": 8},
        {"name": "piece-green-02.png", "x": 56, "y": 0, "width": 8, "height": 8},
        {"name": "piece-green-03.png", "x": 0, "y": 8, "width": 8, "height": 8},
        {"name": "piece-green-04.png", "x": 8, "y": 8, "width": 8, "height": 8},
        {"name": "piece-blue-00.png", "x": 16, "y": 8, "width": 8, "height": 8},
        {"name": "piece-blue-01.png", "x": 24, "y": 8, "width": 8, "height": 8},
        {"name": "piece-blue-02.png", "x": 32, "y": 8, "width": 8, "height": 8},
        {"name": "piece-blue-03.png", "x": 40, "y": 8, "width": 8, "height": 8},
        {"name": "piece-blue-04.png", "x": 48, "y": 8, "width": 8, "height": 8},
        {"name": "piece-yellow-00.png", "x": 56, "y": 8, "width": 8, "height": 8},
        {"name": "piece-yellow-01.png", "x": 0, "y": 16, "width": 8, "height": 8},
        {"name": "piece-yellow-02.png", "x": 8, "y": 16, "width": 8, "height": 8},
        {"name": "piece-yellow-03.png", "x": 16, "y": 16, "width": 8, "height": 8},
        {"name": "piece-yellow-04.png", "x": 24, "y": 16, "width": 8, "height": 8},
        {"name": "piece-pink-00.png", "x": 32, "y": 16, "width": 8, "height": 8},
        {"name": "piece-pink-01.png", "x": 40, "y": 16, "width": 8, "height": 8},
        {"name": "piece-pink-02.png", "x": 48, "y": 16, "width": 8, "height": 8},
        {"name": "piece-pink-03.png", "x": 56, "y": 16, "width": 8, "height": 8},
        {"name": "piece-pink-04.png", "x": 0, "y": 24, "width": 8, "height": 8},
        {"name": "piece-orange-00.png", "x": 8, "y": 24, "width": 8, "height": 8},
        {"name": "piece-orange-01.png", "x": 16, "y": 24, "width": 8, "height": 8},
        {"name": "piece-orange-02.png", "x": 24, "y": 24, "width": 8, "height": 8},
        {"name": "piece-orange-03.png", "x": 32, "y": 24, "width": 8, "height": 8},
        {"name": "piece-orange-04.png", "x": 40, "y": 24, "width": 8, "height": 8},
        {"name": "piece-purple-00.png", "x": 48, "y": 24, "width": 8, "height": 8},
        {"name": "piece-purple-01.png", "x": 56, "y": 24, "width": 8, "height": 8},
        {"name": "piece-purple-02.png", "x": 0, "y": 0, "width": 8, "height": 8},
        {"name": "piece-purple-03.png", "x": 8, "y": 0, "width": 8, "height": 8},
        {"name": "piece-purple-04.png", "x": 16, "y": 0, "width": 8, "height": 8}
      ]}}
  ]
}
