{
  "components": [{"type": "IceCubeBubbleHandler"}],
  "children": [
    {"name": "BBL", "components": [{"type": "WimbLazyTexture", "fields": {"fileUri": "png/ICE-BIG-LARGE-1", "width": 32, "height": 32, "depth": 11}}]}
  ]
}
