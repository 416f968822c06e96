{
  "name": "TrafficScene",
  "active": false,
  "components": [
    {"type": "AwakeNote", "fields": {"text": "farm scene"}},
    {"type": "TrafficScene", "fields": {
      "m_ParkingView": {"ref": "ScrollView/ScrollObject/ParkingLabel"},
      "m_CustrlWaitingZone": {"ref": "ScrollView/ScrollObject/CustrlWaitingZone"},
      "m_CustrlWaveZone": {"ref": "ScrollView/ScrollObject/CustrlWaveZone"},
      "m_CarsWaveZone": {"ref": "ScrollView/ScrollObject/CarsWaveZone"},
      "m_FruitBoxingZone": {"ref": "ScrollView/ScrollObject/FruitBoxingZone"},
      "m_FruitJuicerZone": {"ref": "ScrollView/ScrollObject/FruitJuicerZone"},
      "m_FarmParkingZone": {"ref": "ScrollView/ScrollObject/FarmParkingZone"},
      "m_ParkingSpaceZone": {"ref": "ScrollView/ScrollObject/ParkingSpaceZone"},
      "m_SceneRenderer": {"ref": "ScrollView/ScrollObject/SceneRenderer"}}}
  ],
  "children": [
    {"name": "ScrollView",
     "components": [
       {"type": "UiPanel", "fields": {"depth": 1, "clipping": 1}},
       {"type": "M3UIScrollView", "fields": {"scale": [1, 1, 0]}}
     ],
     "children": [
       {"name": "DragControl",
        "components": [{"type": "BoxCollider", "fields": {"size": [1280, 1280, 0]}}, {"type": "M3UIDragScrollView"}]},
       {"name": "ScrollObject",
        "components": [{"type": "M3UIScrollObjects"}],
        "children": [
          {"name": "SceneRenderer", "children": [
           {"name": "farm-0", "position": [-427, 427], "components": [{"type": "WimbLazyTexture", "fields": {"width": 427, "height": 427}}]},
           {"name": "farm-1", "position": [0, 427], "components": [{"type": "WimbLazyTexture", "fields": {"width": 427, "height": 427}}]},
           {"name": "farm-2", "position": [427, 427], "components": [{"type": "WimbLazyTexture", "fields": {"width": 427, "height": 427}}]},
           {"name": "farm-3", "position": [-427, 0], "components": [{"type": "WimbLazyTexture", "fields": {"width": 427, "height": 427}}]},
           {"name": "farm-4", "position": [0, 0], "components": [{"type": "WimbLazyTexture", "fields": {"width": 427, "height": 427}}]},
           {"name": "farm-5", "position": [427, 0], "components": [{"type": "WimbLazyTexture", "fields": {"width": 427, "height": 427}}]},
           {"name": "farm-6", "position": [-427, -427], "components": [{"type": "WimbLazyTexture", "fields": {"width": 427, "height": 427}}]},
           {"name": "farm-7", "position": [0, -427], "components": [{"type": "WimbLazyTexture", "fields": {"width": 427, "height": 427}}]},
           {"name": "farm-8", "position": [427, -427], "components": [{"type": "WimbLazyTexture", "fields": {"width": 427, "height": 427}}]}
          ]},
          {"name": "CustrlWaitingZone", "position": [-200, 120],
           "components": [{"type": "BoxCollider", "fields": {"size": [240, 120, 0]}}]},
          {"name": "CustrlWaveZone", "position": [-320, 300],
           "components": [{"type": "BoxCollider", "fields": {"size": [200, 100, 0]}}]},
          {"name": "CarsWaveZone", "position": [300, -300],
           "components": [{"type": "BoxCollider", "fields": {"size": [260, 120, 0]}}]},
          {"name": "FruitBoxingZone", "position": [380, 0],
           "components": [{"type": "BoxCollider", "fields": {"size": [160, 160, 0]}}]},
          {"name": "FruitJuicerZone", "position": [-380, 0],
           "components": [{"type": "BoxCollider", "fields": {"size": [160, 160, 0]}}]},
          {"name": "FarmParkingZone", "position": [0, -380],
           "components": [{"type": "BoxCollider", "fields": {"size": [200, 120, 0]}}]},
          {"name": "ParkingSpaceZone", "position": [160, -380],
           "components": [{"type": "BoxCollider", "fields": {"size": [120, 120, 0]}}]},
          {"name": "ParkingLabel", "position": [0, -300],
           "components": [{"type": "UiLabel", "fields": {"text": "0", "font": {"asset": "ui/demo-font"}, "width": 60, "height": 30}}]}
        ]}
     ]}
  ]
}
