{
  "components": [{"type": "ClearAnimationHandler"}],
  "children": [
    {"name": "ring00", "children": [
      {"name": "CONGRAT", "components": [{"type": "WimbLazyTexture", "fields": {"fileUri": "png/PS-CONGRAT", "width": 96, "height": 32, "depth": 40}}]}
    ]}
  ]
}
