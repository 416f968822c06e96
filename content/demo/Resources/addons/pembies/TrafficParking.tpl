{
 "name": "TrafficParking",
 "components": [
  {
   "type": "PathWayManager"
  }
 ],
 "children": [
  {
   "name": "cars-path-1",
   "components": [
    {
     "type": "PathWay",
     "fields": {
      "mPointsList": [
       {
        "wp": {
         "ref": "cars-path-1/0"
        }
       },
       {
        "wp": {
         "ref": "cars-path-1/1"
        }
       },
       {
        "wp": {
         "ref": "cars-path-1/2"
        }
       },
       {
        "wp": {
         "ref": "cars-path-1/3"
        }
       },
       {
        "wp": {
         "ref": "cars-path-1/4"
        }
       },
       {
        "wp": {
         "ref": "cars-path-1/5"
        }
       },
       {
        "wp": {
         "ref": "cars-path-1/6"
        }
       },
       {
        "wp": {
         "ref": "cars-path-1/7"
        }
       },
       {
        "wp": {
         "ref": "cars-path-1/8"
        }
       },
       {
        "wp": {
         "ref": "cars-path-1/9"
        }
       },
       {
        "wp": {
         "ref": "cars-path-1/10"
        }
       },
       {
        "wp": {
         "ref": "cars-path-1/11"
        }
       },
       {
        "wp": {
         "ref": "cars-path-1/12"
        }
       },
       {
        "wp": {
         "ref": "cars-path-1/13"
        }
       },
       {
        "wp": {
         "ref": "cars-path-1/14"
        }
       },
       {
        "wp": {
         "ref": "cars-path-1/15"
        }
       }
      ]
     }
    }
   ],
   "children": [
    {
     "name": "0",
     "position": [
      640,
      -200
     ]
    },
    {
     "name": "1",
     "position": [
      457,
      -200
     ]
    },
    {
     "name": "2",
     "position": [
      274,
      -200
     ]
    },
    {
     "name": "3",
     "position": [
      91,
      -200
     ]
    },
    {
     "name": "4",
     "position": [
      -91,
      -200
     ]
    },
    {
     "name": "5",
     "position": [
      -274,
      -200
     ]
    },
    {
     "name": "6",
     "position": [
      -457,
      -200
     ]
    },
    {
     "name": "7",
     "position": [
      -640,
      -200
     ]
    },
    {
     "name": "8",
     "position": [
      -640,
      -260
     ]
    },
    {
     "name": "9",
     "position": [
      -457,
      -260
     ]
    },
    {
     "name": "10",
     "position": [
      -274,
      -260
     ]
    },
    {
     "name": "11",
     "position": [
      -91,
      -260
     ]
    },
    {
     "name": "12",
     "position": [
      91,
      -260
     ]
    },
    {
     "name": "13",
     "position": [
      274,
      -260
     ]
    },
    {
     "name": "14",
     "position": [
      457,
      -260
     ]
    },
    {
     "name": "15",
     "position": [
      640,
      -260
     ]
    }
   ]
  },
  {
   "name": "cars-path-3",
   "components": [
    {
     "type": "PathWay",
     "fields": {
      "mPointsList": [
       {
        "wp": {
         "ref": "cars-path-3/0"
        }
       },
       {
        "wp": {
         "ref": "cars-path-3/1"
        }
       },
       {
        "wp": {
         "ref": "cars-path-3/2"
        }
       },
       {
        "wp": {
         "ref": "cars-path-3/3"
        }
       },
       {
        "wp": {
         "ref": "cars-path-3/4"
        }
       },
       {
        "wp": {
         "ref": "cars-path-3/5"
        }
       }
      ]
     }
    }
   ],
   "children": [
    {
     "name": "0",
     "position": [
      400,
      -200
     ]
    },
    {
     "name": "1",
     "position": [
      448,
      -244
     ]
    },
    {
     "name": "2",
     "position": [
      496,
      -288
     ]
    },
    {
     "name": "3",
     "position": [
      544,
      -332
     ]
    },
    {
     "name": "4",
     "position": [
      592,
      -376
     ]
    },
    {
     "name": "5",
     "position": [
      640,
      -420
     ]
    }
   ]
  },
  {
   "name": "angry-path-1",
   "components": [
    {
     "type": "PathWay",
     "fields": {
      "mPointsList": [
       {
        "wp": {
         "ref": "angry-path-1/0"
        }
       },
       {
        "wp": {
         "ref": "angry-path-1/1"
        }
       },
       {
        "wp": {
         "ref": "angry-path-1/2"
        }
       },
       {
        "wp": {
         "ref": "angry-path-1/3"
        }
       }
      ]
     }
    }
   ],
   "children": [
    {
     "name": "0",
     "position": [
      300,
      -300
     ]
    },
    {
     "name": "1",
     "position": [
      413,
      -320
     ]
    },
    {
     "name": "2",
     "position": [
      527,
      -340
     ]
    },
    {
     "name": "3",
     "position": [
      640,
      -360
     ]
    }
   ]
  },
  {
   "name": "parking-path-1",
   "components": [
    {
     "type": "PathWay",
     "fields": {
      "mPointsList": [
       {
        "wp": {
         "ref": "parking-path-1/0"
        }
       },
       {
        "wp": {
         "ref": "parking-path-1/1"
        }
       },
       {
        "wp": {
         "ref": "parking-path-1/2"
        }
       },
       {
        "wp": {
         "ref": "parking-path-1/3"
        }
       },
       {
        "wp": {
         "ref": "parking-path-1/4"
        }
       },
       {
        "wp": {
         "ref": "parking-path-1/5"
        }
       },
       {
        "wp": {
         "ref": "parking-path-1/6"
        }
       },
       {
        "wp": {
         "ref": "parking-path-1/7"
        }
       }
      ]
     }
    }
   ],
   "children": [
    {
     "name": "0",
     "position": [
      -280,
      -380
     ]
    },
    {
     "name": "1",
     "position": [
      -200,
      -380
     ]
    },
    {
     "name": "2",
     "position": [
      -120,
      -380
     ]
    },
    {
     "name": "3",
     "position": [
      -40,
      -380
     ]
    },
    {
     "name": "4",
     "position": [
      40,
      -380
     ]
    },
    {
     "name": "5",
     "position": [
      120,
      -380
     ]
    },
    {
     "name": "6",
     "position": [
      200,
      -380
     ]
    },
    {
     "name": "7",
     "position": [
      280,
      -380
     ]
    }
   ]
  }
 ]
}
